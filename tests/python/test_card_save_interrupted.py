"""A Data or Model card directory whose save was stopped part way: reading it
back gives a card whose artifact and card.json come from the same save, or
an error; never the artifact of one save under the card.json of another."""

import os
import pathlib
import random
import shutil
import subprocess
import sys

import pandas as pd
import pytest

from velk._velk import VelkError
from velk.data import DataCard, DataInterface, DataStats
from velk.model import ModelCard, ModelCardMetadata, ModelInterface, ModelSignature

MISMATCH = "DataCard artifact does not match the stats of its card.json"

# Each saver saves a new card of round n (its label "round") to the same
# directory over and over, and says "ready" once the first save is done.
DATA_SAVER = """
import pandas as pd
from velk.data import DataCard
def save_rounds(directory, ready):
    for round in range(1, 1_000_000):
        frame = pd.DataFrame({"round": [round] * (1 + round % 5 * 2000)})
        DataCard(frame, name="rows", labels={"round": str(round)}).save(directory)
        if round == 1:
            ready()
"""

MODEL_SAVER = """
import numpy as np
import pandas as pd
from sklearn.linear_model import LinearRegression
from velk.model import ModelCard, ModelCardMetadata, ModelSignature
def save_rounds(directory, ready):
    frame = pd.DataFrame({"x": np.arange(1.0, 5.0 + 3000)})
    for round in range(1, 1_000_000):
        target = pd.DataFrame({"y": frame["x"] * round})
        model = LinearRegression().fit(frame.to_numpy(), target["y"].to_numpy())
        metadata = ModelCardMetadata(task_type="regression",
                                     signature=ModelSignature.from_data(inputs=frame, outputs=target))
        ModelCard(model, metadata=metadata, name="line", labels={"round": str(round)}).save(directory)
        if round == 1:
            ready()
"""

# One process imports the saver's libraries once and forks a saver per
# directory, four at a time; each is killed with SIGKILL its delay after its
# first save, in the middle of a later one. Each line of input is a directory
# and a delay in seconds.
KILLER = """
import os
import signal
import sys
import time

def start(directory):
    ready_read, ready_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(ready_read)
        try:
            save_rounds(directory, lambda: os.write(ready_write, b"r"))
        finally:
            os._exit(1)
    os.close(ready_write)
    return pid, ready_read

runs = [line.split() for line in sys.stdin]
for first in range(0, len(runs), 4):
    batch = runs[first:first + 4]
    savers = [start(directory) for directory, _ in batch]
    kills = []
    for (pid, ready), (_, delay) in zip(savers, batch):
        assert os.read(ready, 1) == b"r", "a saver ended before its first save"
        os.close(ready)
        kills.append((time.monotonic() + float(delay), pid))
    for moment, pid in sorted(kills):
        time.sleep(max(0.0, moment - time.monotonic()))
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
"""


def kill_saves(tmp_path, saver, count):
    """Saves to `count` directories, each killed at a random moment of a save."""
    directories = [tmp_path / f"run{index}" for index in range(count)]
    runs = "".join(f"{directory} {random.uniform(0.0, 0.6)}\n" for directory in directories)
    # One thread for the numerical libraries: a forked saver keeps only the
    # thread that forked.
    environment = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1", MKL_NUM_THREADS="1")
    subprocess.run([sys.executable, "-c", saver + KILLER], input=runs, text=True, env=environment, check=True,
                   timeout=300)
    return directories


def outcome(read):
    try:
        return read()
    except VelkError as error:
        return error.code, error.message


def test_a_data_card_save_killed_at_any_moment_never_loads_a_mismatched_pair(tmp_path):
    def read(directory):
        card = DataCard.from_path(directory)
        rounds = set(card.data["round"])
        assert rounds == {int(card.labels["round"])}, "the artifact of one save under the card.json of another"
        return "consistent"

    results = [outcome(lambda: read(directory)) for directory in kill_saves(tmp_path, DATA_SAVER, 24)]
    assert set(results) <= {"consistent", ("VELK_DATA_400_VALIDATION", MISMATCH)}, results
    assert "consistent" in results


def test_a_model_card_save_killed_at_any_moment_never_loads_a_mismatched_pair(tmp_path):
    def read(directory):
        card = ModelCard.from_path(directory)
        assert round(float(card.model.coef_[0])) == int(card.labels["round"]), (
            "the artifact of one save under the card.json of another")
        return "consistent"

    results = []
    for directory in kill_saves(tmp_path, MODEL_SAVER, 24):
        result = outcome(lambda: read(directory))
        results.append(result[0] if isinstance(result, tuple) else result)
    assert set(results) <= {"consistent", "VELK_LOADER_400_IO"}, results
    assert "consistent" in results


def frame_card(rows):
    return DataCard(pd.DataFrame({"n": list(range(rows))}), name="rows", labels={"rows": str(rows)})


def test_an_artifact_from_another_save_is_refused(tmp_path):
    frame_card(3).save(tmp_path / "old")
    frame_card(4).save(tmp_path / "new")
    # The state a save leaves when it stops after the artifact is replaced
    # and before card.json is.
    shutil.copy(tmp_path / "new" / "data" / "data.parquet", tmp_path / "old" / "data" / "data.parquet")
    artifact = tmp_path / "old" / "data" / "data.parquet"
    code, message = outcome(lambda: DataCard.from_path(tmp_path / "old"))
    assert (code, message) == ("VELK_DATA_400_VALIDATION", MISMATCH)
    with pytest.raises(VelkError) as caught:
        DataCard.from_path(tmp_path / "old")
    details = caught.value.details
    assert details["artifact"] == str(artifact)
    assert details["byte_count"] == artifact.stat().st_size
    assert details["expected_byte_count"] == DataCard.from_path(tmp_path / "old" / "card.json").stats.byte_count
    # The same bytes with another digest are refused too.
    original = (tmp_path / "new" / "data" / "data.parquet").read_bytes()
    frame_card(4).save(tmp_path / "same")
    flipped = bytearray(original)
    flipped[len(flipped) // 2] ^= 0xFF
    (tmp_path / "same" / "data" / "data.parquet").write_bytes(bytes(flipped))
    assert outcome(lambda: DataCard.from_path(tmp_path / "same")) == ("VELK_DATA_400_VALIDATION", MISMATCH)
    # A card file alone reads no artifact and checks none.
    assert DataCard.from_path(tmp_path / "old" / "card.json").labels == {"rows": "3"}


class Watching(DataInterface):
    """A custom interface that records whether card.json was there when its
    save began."""

    def __init__(self, *args, **kwargs):
        self.data = "rows"

    def save(self, path, save_kwargs=None):
        self.card_json_seen = (pathlib.Path(path) / "card.json").exists()
        return DataStats(byte_count=4, sha256="b" * 64)


class WatchingModel(ModelInterface):
    def __init__(self, *args, **kwargs):
        self.model = None

    def save(self, path, save_kwargs=None):
        self.card_json_seen = (pathlib.Path(path) / "card.json").exists()


def test_a_save_whose_pair_cannot_be_checked_retires_card_json_first(tmp_path):
    interface = Watching()
    card = DataCard(interface, name="rows")
    card.save(tmp_path / "data")
    card.save(tmp_path / "data")
    assert interface.card_json_seen is False
    assert (tmp_path / "data" / "card.json").exists()

    model_interface = WatchingModel()
    frame = pd.DataFrame({"x": [1.0]})
    metadata = ModelCardMetadata(task_type="regression", signature=ModelSignature.from_data(inputs=frame, outputs=frame))
    model_card = ModelCard(model_interface, metadata=metadata, name="line")
    model_card.save(tmp_path / "model")
    model_card.save(tmp_path / "model")
    assert model_interface.card_json_seen is False
    assert (tmp_path / "model" / "card.json").exists()
