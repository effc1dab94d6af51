"""Detection and schema extraction of a 1,000-column pandas frame (under 10 ms aimed at).

Times `detect_data_interface_kind` and `infer_data_schema("Pandas", ...)` together, as a Data card
runs them, through the test probe `_velk_boundary_probe` (VELK_BOUNDARY_PROBE_DIR names its
directory, build/native/tests/python_boundary_probe by default), beside pandas' own
`frame.dtypes.items()` walk with `str()` of each dtype, the floor of any extraction from Python.
Figures: minimum and median per call over the rounds.
Run: .venv/bin/python bench/data_detection_wide_frame.py [columns] [rounds]
"""

import os
import pathlib
import statistics
import sys
import time

import numpy as np
import pandas as pd

PROBE_DIR = os.environ.get(
    "VELK_BOUNDARY_PROBE_DIR",
    str(pathlib.Path(__file__).resolve().parents[1] / "build" / "native" / "tests" / "python_boundary_probe"),
)
sys.path.insert(0, PROBE_DIR)
import _velk_boundary_probe as probe  # noqa: E402

KINDS = ["int64", "float64", "bool", "object", "float32"]


def main():
    columns = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    frame = pd.DataFrame(
        {f"c{i}": np.zeros(3, dtype=KINDS[i % len(KINDS)]) for i in range(columns)}
    )

    def velk():
        assert probe.data_detect_kind(frame) == "Pandas"
        return probe.data_infer_schema("Pandas", frame)

    def floor():
        return [(str(name), str(dtype)) for name, dtype in frame.dtypes.items()]

    assert len(velk()) == columns
    velk_times, floor_times = [], []
    for _ in range(rounds):
        start = time.perf_counter()
        velk()
        velk_times.append(time.perf_counter() - start)
        start = time.perf_counter()
        floor()
        floor_times.append(time.perf_counter() - start)
    print(f"{columns} columns, {rounds} rounds")
    print(f"detect + schema  min {min(velk_times) * 1e3:.3f} ms  median {statistics.median(velk_times) * 1e3:.3f} ms")
    print(f"dtypes walk      min {min(floor_times) * 1e3:.3f} ms  median {statistics.median(floor_times) * 1e3:.3f} ms")


if __name__ == "__main__":
    main()
