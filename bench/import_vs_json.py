"""`import velk` against `import json`, each in an interpreter of its own, as whole processes.

velk: `python -c 'import velk'`; peer: `python -c 'import json'`, the same interpreter. The two
commands start in turn (velk, json, velk, json, ...), each run timed from its start to its exit
with its output dropped; the figures are each side's minimum, median and maximum wall time, and
the median and range of velk's time over json's in the same round. After the rounds, one more
velk process reports which of the shared libraries gRPC and protobuf bring it mapped at import.
Run pinned, away from other work: taskset -c 10-14 .venv/bin/python bench/import_vs_json.py [rounds]
"""

import statistics
import subprocess
import sys
import time

VELK = [sys.executable, "-c", "import velk"]
JSON = [sys.executable, "-c", "import json"]
MAPPED = ("import pathlib, velk; maps = pathlib.Path('/proc/self/maps').read_text(); "
          "print(', '.join(f'{name} {name in maps}' for name in ('libgrpc', 'libprotobuf')))")


def timed(command):
    started = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - started


def spread(label, seconds):
    milliseconds = [value * 1000 for value in seconds]
    print(f"{label}: min {min(milliseconds):.1f} ms, median {statistics.median(milliseconds):.1f} ms, "
          f"max {max(milliseconds):.1f} ms")


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    timed(VELK)
    timed(JSON)
    velk, peer = [], []
    for _ in range(rounds):
        velk.append(timed(VELK))
        peer.append(timed(JSON))
    spread("import velk", velk)
    spread("import json", peer)
    ratios = [ours / theirs for ours, theirs in zip(velk, peer)]
    print(f"velk / json: median {statistics.median(ratios):.3f} "
          f"(each round {min(ratios):.3f}-{max(ratios):.3f}, {rounds} rounds)")
    mapped = subprocess.run([sys.executable, "-c", MAPPED], check=True, capture_output=True, text=True)
    print(f"mapped at import: {mapped.stdout.strip()}")


if __name__ == "__main__":
    main()
