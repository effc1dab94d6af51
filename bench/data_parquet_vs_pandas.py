"""Saving and loading a Parquet-backed pandas frame: `PandasInterface` against pandas' own calls.

velk: `PandasInterface(data=frame).save(card_dir)` (the frame's `to_parquet` into a temporary
sibling, the rename, then the file's byte count and SHA-256) and `PandasInterface().load(card_dir)`.
peer: `frame.to_parquet(path, engine="pyarrow", compression="snappy")` and
`pandas.read_parquet(path, engine="pyarrow")` on the same frame, in the same directory tree.

The frame holds random float64 columns (Parquet cannot shrink them, so the file is about the
frame's size). Before each timed step the dirty pages are written back (`os.sync`, not timed), so
that no step pays for another's writeback. The contenders run alternately, each one's save then its load, in each round; the figures are the
minimum and median of each and the ratio of the medians velk / pandas (at most 1.1 aimed at).
Run: .venv/bin/python bench/data_parquet_vs_pandas.py [megabytes] [rounds] [directory]
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

import numpy as np
import pandas as pd

from velk.data import PandasInterface

COLUMNS = 16


def make_frame(megabytes):
    rows = megabytes * 1024 * 1024 // (8 * COLUMNS)
    generator = np.random.default_rng(7)
    return pd.DataFrame({f"c{i}": generator.random(rows) for i in range(COLUMNS)})


def timed(call):
    # Dirty pages of the previous write are flushed first, outside the timing,
    # so that no step pays for the writeback of another.
    os.sync()
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def main():
    megabytes = int(sys.argv[1]) if len(sys.argv) > 1 else 1024
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    root = tempfile.mkdtemp(dir=sys.argv[3] if len(sys.argv) > 3 else None)
    frame = make_frame(megabytes)
    card = os.path.join(root, "card")
    plain = os.path.join(root, "plain.parquet")
    interface = PandasInterface(data=frame)
    times = {"velk save": [], "pandas save": [], "velk load": [], "pandas load": []}
    try:
        for _ in range(rounds):
            # Each load follows its own save, so both read a file the page cache
            # has just seen.
            times["velk save"].append(timed(lambda: interface.save(card)))
            times["velk load"].append(timed(lambda: PandasInterface().load(card)))
            times["pandas save"].append(timed(lambda: frame.to_parquet(plain, engine="pyarrow", compression="snappy")))
            times["pandas load"].append(timed(lambda: pd.read_parquet(plain, engine="pyarrow")))
        size = os.path.getsize(os.path.join(card, "data", "data.parquet")) / 2**20
        print(f"frame {frame.memory_usage().sum() / 2**20:.0f} MiB, file {size:.0f} MiB, {rounds} rounds")
        for name, values in times.items():
            print(f"{name:12s} min {min(values):.3f} s  median {statistics.median(values):.3f} s")
        for step in ("save", "load"):
            ratio = statistics.median(times[f"velk {step}"]) / statistics.median(times[f"pandas {step}"])
            print(f"{step}: velk / pandas = {ratio:.3f}")
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
