"""`ModelSignature.from_data` of a 10,000 x 100 pandas frame (under 5 ms aimed at).

The frame is both the inputs and the outputs (the outputs a one-column frame), as a card built from
a training frame would infer them. Beside it, pandas' own `frame.dtypes.items()` walk with `str()` of
each dtype, the floor of any inference from Python. The two run alternately, one call each per round.
Figures: minimum and median per call over the rounds.
Run: taskset -c 2 .venv/bin/python bench/model_signature_from_frame.py [rows] [columns] [rounds]
"""

import statistics
import sys
import time

import numpy as np
import pandas as pd

from velk.model import ModelSignature

KINDS = ["int64", "float64", "bool", "object", "float32"]


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000
    columns = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    frame = pd.DataFrame({f"c{i}": np.zeros(rows, dtype=KINDS[i % len(KINDS)]) for i in range(columns)})
    target = pd.DataFrame({"y": np.zeros(rows)})

    def velk():
        return ModelSignature.from_data(inputs=frame, outputs=target)

    def floor():
        return [(str(name), str(dtype)) for name, dtype in frame.dtypes.items()]

    assert len(velk().inputs) == columns
    velk_times, floor_times = [], []
    for _ in range(rounds):
        start = time.perf_counter()
        velk()
        velk_times.append(time.perf_counter() - start)
        start = time.perf_counter()
        floor()
        floor_times.append(time.perf_counter() - start)
    print(f"{rows} x {columns} frame, {rounds} rounds")
    print(f"from_data    min {min(velk_times) * 1e3:.3f} ms  median {statistics.median(velk_times) * 1e3:.3f} ms")
    print(f"dtypes walk  min {min(floor_times) * 1e3:.3f} ms  median {statistics.median(floor_times) * 1e3:.3f} ms")


if __name__ == "__main__":
    main()
