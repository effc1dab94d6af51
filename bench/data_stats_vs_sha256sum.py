"""The statistics of a written artifact (byte count and SHA-256) against `sha256sum` of the same file.

velk: `data_stats_for_file` through the test probe `_velk_boundary_probe` (built with the native
tests; VELK_BOUNDARY_PROBE_DIR names its directory, build/native/tests/python_boundary_probe by
default). peer: the `sha256sum` command on the same file, as a whole process. Both read the file
from the page cache (one untimed pass first). The contenders run alternately; the figures are the
minimum and median of each and the ratio of the medians velk / sha256sum (at most 1.2 aimed at).
Run: .venv/bin/python bench/data_stats_vs_sha256sum.py [megabytes] [rounds] [directory]
"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROBE_DIR = os.environ.get(
    "VELK_BOUNDARY_PROBE_DIR",
    str(pathlib.Path(__file__).resolve().parents[1] / "build" / "native" / "tests" / "python_boundary_probe"),
)
sys.path.insert(0, PROBE_DIR)
import _velk_boundary_probe as probe  # noqa: E402


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def main():
    megabytes = int(sys.argv[1]) if len(sys.argv) > 1 else 1024
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    root = tempfile.mkdtemp(dir=sys.argv[3] if len(sys.argv) > 3 else None)
    path = os.path.join(root, "artifact.bin")
    try:
        with open(path, "wb") as out:
            for _ in range(megabytes):
                out.write(os.urandom(1 << 20))
        subprocess.run(["sha256sum", path], check=True, capture_output=True)
        velk, peer = [], []
        for _ in range(rounds):
            seconds, stats = timed(lambda: probe.data_stats_for_file(path, 0))
            velk.append(seconds)
            seconds, run = timed(lambda: subprocess.run(["sha256sum", path], check=True, capture_output=True))
            peer.append(seconds)
            assert run.stdout.split()[0].decode() == stats.sha256
        print(f"file {megabytes} MiB, {rounds} rounds")
        print(f"velk      min {min(velk):.3f} s  median {statistics.median(velk):.3f} s")
        print(f"sha256sum min {min(peer):.3f} s  median {statistics.median(peer):.3f} s")
        print(f"velk / sha256sum = {statistics.median(velk) / statistics.median(peer):.3f}")
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
