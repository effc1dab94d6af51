"""Times COUNT small JSON POSTs to URL with one httpx client (one kept-alive
connection, one thread); prints the seconds."""

import sys
import time

import httpx

BODY = b'{"model":"bench","input":"a small JSON body","n":1}'


def main():
    url, count = sys.argv[1], int(sys.argv[2])
    headers = {"content-type": "application/json"}
    with httpx.Client() as client:
        for _ in range(100):
            client.post(url, content=BODY, headers=headers)
        start = time.perf_counter()
        for _ in range(count):
            client.post(url, content=BODY, headers=headers)
        print(time.perf_counter() - start)


if __name__ == "__main__":
    main()
