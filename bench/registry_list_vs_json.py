"""Reading a `velk list` reply of 10,000 card summaries: the registry's card
list reader (velk_registry_list_read, which reads and checks every member:
UUIDv7 ids, kinds, identifiers, semantic versions, statuses, RFC 3339 times)
against Python's `json.loads` of the same bytes, which checks nothing.

The native reader runs as a child process that reads one round on request,
so the rounds of the two readers alternate in one run on the same cores.
Prints the minimum and median time of one read for each and the ratio of
the medians (above 1: velk is faster).

Run: .venv/bin/python bench/registry_list_vs_json.py <velk_registry_list_read> [rounds]
(the executable is built under build/native/bench with -DVELK_BUILD_BENCH=ON)
"""

import json
import statistics
import subprocess
import sys
import tempfile
import timeit

CARDS = 10_000
PER_ROUND = 5
KINDS = ("Data", "Model", "Prompt", "Agent", "Verifier", "Policy")
STATUSES = ("pending", "active", "deprecated", "failed", "expired", "deleted")


def summary(i):
    return {"card_uid": f"01890a5d-ac96-7{i % 4096:03x}-bcce-{i:012x}", "kind": KINDS[i % len(KINDS)],
            "space": f"team-{i % 17}", "name": f"card-{i:05d}",
            "version": f"{i % 7}.{i % 13}.{i % 101}" + ("-rc.1+build.5" if i % 10 == 0 else ""),
            "spec_hash": f"sha256:{i:064x}", "artifact_hash": None if i % 3 else f"{i:064x}",
            "status": STATUSES[i % len(STATUSES)], "created_at": "2026-01-02T03:04:05.123456Z",
            "updated_at": "2026-02-03T04:05:06+02:00"}


def main():
    reader = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    reply = json.dumps({"items": [summary(i) for i in range(CARDS)], "next_cursor": "c-10000"}).encode()
    with tempfile.NamedTemporaryFile(suffix=".json") as file:
        file.write(reply)
        file.flush()
        native = subprocess.Popen([reader, file.name], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        velk_times, peer_times = [], []
        try:
            for _ in range(rounds):
                native.stdin.write(f"{PER_ROUND}\n")
                native.stdin.flush()
                micros, cards = native.stdout.readline().split()
                assert int(cards) == CARDS, "the reader read another number of cards"
                velk_times.append(float(micros))
                peer_times.append(timeit.timeit(lambda: json.loads(reply), number=PER_ROUND) / PER_ROUND * 1e6)
        finally:
            native.stdin.close()
            native.wait()
    velk_median, peer_median = statistics.median(velk_times), statistics.median(peer_times)
    print(f"reply of {CARDS} cards, {len(reply)} bytes")
    print(f"velk list reader  min {min(velk_times) / 1000:.2f} ms, median {velk_median / 1000:.2f} ms")
    print(f"json.loads        min {min(peer_times) / 1000:.2f} ms, median {peer_median / 1000:.2f} ms")
    print(f"velk is {peer_median / velk_median:.2f}x as fast as json.loads ({rounds} rounds of {PER_ROUND})")


if __name__ == "__main__":
    main()
