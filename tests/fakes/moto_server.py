"""A real S3 endpoint for the upload tests: moto's server on an ephemeral
port of 127.0.0.1, in plain HTTP, with multipart parts of any size.

    python3 tests/fakes/moto_server.py [--max-lifetime SECONDS]

It prints one JSON line, {"port": ..., "ca_file": null}, and ends when its
standard input closes or its maximum lifetime runs out. It takes the other
peers' arguments (--dialect, --cert-host, --plain) and ignores them, so the
peers' launcher starts it too."""

import argparse
import json
import logging
import os
import sys
import threading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dialect")
    parser.add_argument("--cert-host")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--max-lifetime", type=float, default=600.0)
    args = parser.parse_args()

    # Read by moto when it is imported: parts as small as the tests' files.
    os.environ["S3_UPLOAD_PART_MIN_SIZE"] = "1"
    from moto.server import ThreadedMotoServer

    # The request log would fill the tests' output.
    logging.getLogger("werkzeug").setLevel(logging.ERROR)
    server = ThreadedMotoServer(ip_address="127.0.0.1", port=0, verbose=False)
    server.start()
    sys.stdout.write(json.dumps({"port": server.get_host_and_port()[1], "ca_file": None}) + "\n")
    sys.stdout.flush()
    closed = threading.Event()

    def wait_for_closed_input():
        while sys.stdin.readline():
            pass
        closed.set()

    threading.Thread(target=wait_for_closed_input, daemon=True).start()
    closed.wait(args.max_lifetime)
    server.stop()


if __name__ == "__main__":
    main()
