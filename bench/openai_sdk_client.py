"""The `openai` Python SDK as a whole process, the peer of
velk_openai_client_bench: COUNT sequential chat completion calls from one
thread, or one streamed chat reply iterated into its chunks, against the same
loopback server. Prints the seconds the calls took inside the process.

    python openai_sdk_client.py BASE_URL calls COUNT
    python openai_sdk_client.py BASE_URL stream
"""

import sys
import time

import openai

MESSAGES = [{"role": "user", "content": "Say hello."}]


def main():
    base_url, mode = sys.argv[1], sys.argv[2]
    client = openai.OpenAI(api_key="sk-bench", base_url=base_url, max_retries=0)
    start = time.perf_counter()
    if mode == "calls":
        count = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
        answered = 0
        for _ in range(count):
            completion = client.chat.completions.create(model="gpt-4o-mini", messages=MESSAGES)
            answered += completion.choices[0].message.content is not None
        if answered != count:
            sys.exit(1)
    else:
        chunks = sum(1 for _ in client.chat.completions.create(model="gpt-4o-mini", messages=MESSAGES, stream=True))
        if chunks != 20_000:
            sys.exit(1)
    print(f"{time.perf_counter() - start:.6f}")


if __name__ == "__main__":
    main()
