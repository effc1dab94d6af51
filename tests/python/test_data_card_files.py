"""DataCard saved and read back: the materialization directory (artifacts and
card.json), model_validate_json and from_path with the hydration of the
interface, load, and the envelope refusals with their exact texts."""

import hashlib
import json
import os
import pathlib
import subprocess
import sys

import numpy as np
import pandas as pd
import polars as pl
import pyarrow as pa
import pyarrow.parquet as pq
import pytest

from velk._velk import VelkError
from velk.cards import CardRef
from velk.prompt import Prompt, PromptCard
from velk.data import (
    ArrowInterface,
    DataCard,
    DataInterface,
    DataStats,
    NumpyInterface,
    PandasInterface,
    ParquetInterface,
    PolarsInterface,
    Split,
)

VALIDATION = "VELK_DATA_400_VALIDATION"


def refusal(build):
    with pytest.raises(VelkError) as caught:
        build()
    return caught.value.code, caught.value.message, caught.value.details


def files_under(root):
    return sorted(str(p.relative_to(root)) for p in pathlib.Path(root).rglob("*") if p.is_file())


def pandas_frame():
    return pd.DataFrame({"age": [20, 40, 60], "y": [0, 1, 1]})


def parquet_file(tmp_path):
    path = tmp_path / "source" / "rows.parquet"
    path.parent.mkdir()
    pandas_frame().to_parquet(path)
    return str(path)


# Each kind: the data, the artifact it saves, the interface class read back,
# and how the loaded data is compared.
KINDS = {
    "pandas": (lambda tmp: pandas_frame(), "data/data.parquet", PandasInterface,
               lambda loaded, data: loaded.equals(data)),
    "polars": (lambda tmp: pl.DataFrame({"age": [20, 40], "y": [0, 1]}), "data/data.parquet", PolarsInterface,
               lambda loaded, data: loaded.equals(data)),
    "arrow": (lambda tmp: pa.table({"age": [20, 40], "y": [0, 1]}), "data/data.parquet", ArrowInterface,
              lambda loaded, data: loaded.equals(data)),
    "parquet": (parquet_file, "data/data.parquet", ParquetInterface,
                lambda loaded, data: loaded.equals(pq.read_table(data))),
    "numpy": (lambda tmp: np.arange(6, dtype=np.int64).reshape(2, 3), "data/data.npy", NumpyInterface,
              lambda loaded, data: np.array_equal(loaded, data)),
}


@pytest.mark.parametrize("kind", sorted(KINDS))
def test_save_and_from_path_round_trip(tmp_path, kind):
    make, artifact, interface_class, same_data = KINDS[kind]
    data = make(tmp_path)
    target = "y" if kind != "numpy" else None
    card = DataCard(data, space="team", name="rows", version="1.2.3", labels={"owner": "ml"},
                    annotations={"note": "first"}, splits={"head": Split.index_range(0, 1)},
                    target_columns=[target] if target else None)
    out = tmp_path / "out"
    assert card.save(out) is None
    assert files_under(out) == sorted([artifact, "card.json"])
    written = (out / "card.json").read_text()
    assert not written.endswith("\n")
    assert json.loads(written) == card.model_dump()
    assert written == json.dumps(card.model_dump(), indent=2)
    stats = card.stats
    assert stats.byte_count == os.stat(out / artifact).st_size
    assert json.loads(written)["spec"]["stats"]["sha256"] == stats.sha256

    back = DataCard.from_path(out)
    assert back.model_dump() == card.model_dump()
    assert back.model_dump_json() == card.model_dump_json()
    assert back.metadata.to_dict() == card.metadata.to_dict()
    assert isinstance(back.interface, interface_class)
    assert same_data(back.data, data)


def test_the_exact_card_json(tmp_path):
    card = DataCard(pandas_frame(), space="team", name="rows", version="1.0.0",
                    uid="01890a5d-ac96-774b-bcce-b302099a8057", target_columns=["y"])
    card.save(tmp_path)
    artifact = tmp_path / "data" / "data.parquet"
    expected = {
        "apiVersion": "velk/v1",
        "kind": "Data",
        "metadata": {"name": "rows", "version": "1.0.0", "space": "team",
                     "uid": "01890a5d-ac96-774b-bcce-b302099a8057"},
        "spec": {
            "interface": {"kind": "Pandas", "meta": {"framework_version": pd.__version__, "compression": "Snappy"}},
            "schema": {"columns": [{"name": "age", "dtype": "int64", "nullable": False},
                                   {"name": "y", "dtype": "int64", "nullable": False}]},
            "card_refs": [],
            "target_columns": ["y"],
            "stats": {"col_count": 2, "byte_count": os.stat(artifact).st_size,
                      "sha256": hashlib.sha256(artifact.read_bytes()).hexdigest()},
        },
        "relationships": {},
    }
    assert (tmp_path / "card.json").read_text() == json.dumps(expected, indent=2)


def test_a_second_save_replaces_card_json_and_leaves_no_temporary(tmp_path):
    card = DataCard(pandas_frame())
    card.save(tmp_path / "a" / "b")
    first = os.stat(tmp_path / "a" / "b" / "card.json").st_ino
    card.labels = {"round": "two"}
    card.save(tmp_path / "a" / "b")
    # Replaced through a new file renamed over the old one, never rewritten in place.
    assert os.stat(tmp_path / "a" / "b" / "card.json").st_ino != first
    assert json.loads((tmp_path / "a" / "b" / "card.json").read_text())["metadata"]["labels"] == {"round": "two"}
    assert files_under(tmp_path / "a" / "b") == ["card.json", "data/data.parquet"]


def test_a_card_json_that_cannot_be_written(tmp_path):
    blocked = tmp_path / "blocked"
    blocked.mkdir()
    (blocked / "card.json").mkdir()
    code, message, details = refusal(lambda: DataCard(pandas_frame()).save(blocked))
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "local IO failed")
    assert details["source"]


class Saved(DataInterface):
    """A custom interface writing one text file."""

    def __init__(self, *args, **kwargs):
        self.data = None
        self.from_metadata_calls = []

    def save(self, path, save_kwargs=None):
        (path / "rows.txt").parent.mkdir(parents=True, exist_ok=True)
        (path / "rows.txt").write_text(self.data)
        return DataStats(byte_count=len(self.data), sha256="a" * 64)

    def load(self, path, load_kwargs=None):
        self.data = (path / "rows.txt").read_text()
        self.load_kwargs = load_kwargs

    @classmethod
    def from_metadata(cls, metadata):
        built = cls()
        built.metadata_seen = metadata.to_dict()
        return built


class Other(Saved):
    pass


def custom_card(tmp_path):
    interface = Saved()
    interface.data = "hello"
    card = DataCard(interface, name="texts")
    card.save(tmp_path)
    return card


def test_a_custom_card_needs_its_class(tmp_path):
    custom_card(tmp_path)
    assert refusal(lambda: DataCard.from_path(tmp_path)) == (
        VALIDATION,
        "custom Python DataInterface cannot be rebuilt from JSON without a class; pass interface=YourInterface "
        "to DataCard.model_validate_json or cards.get",
        {},
    )
    back = DataCard.from_path(tmp_path, interface=Saved, load_kwargs={"fast": True})
    assert type(back.interface) is Saved and back.data == "hello"
    assert back.interface.metadata_seen["interface"]["kind"] == "Custom"
    assert back.interface.load_kwargs == {"fast": True}
    assert type(DataCard.from_path(tmp_path, interface=Other).interface) is Other


def test_a_save_returning_no_stats(tmp_path):
    class NoStats(Saved):
        def save(self, path, save_kwargs=None):
            return {"byte_count": 1}

    interface = NoStats()
    interface.data = "x"
    code, message, _ = refusal(lambda: DataCard(interface).save(tmp_path))
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "Python class borrow failed")
    assert not (tmp_path / "card.json").exists()


def test_save_and_load_refusals(tmp_path):
    artifact = DataCard(CardRef("Artifact", "rows", "1.0.0", space="team"))
    assert refusal(lambda: artifact.save(tmp_path)) == (VALIDATION, "DataCard interface is required for local save", {})
    assert refusal(lambda: artifact.load(tmp_path)) == (VALIDATION, "DataCard interface is required for local load", {})
    assert refusal(lambda: artifact.load()) == (
        VALIDATION, "DataCard.load requires path for a holder without server artifacts", {})
    with pytest.raises(TypeError, match="save_kwargs"):
        DataCard(pandas_frame()).save(tmp_path, save_kwargs=[1])


def test_load_takes_a_to_dict_object(tmp_path):
    card = custom_card(tmp_path)

    class Args:
        def to_dict(self):
            return {"columns": ["a"]}

    card.load(tmp_path, load_kwargs=Args())
    assert card.interface.load_kwargs == {"columns": ["a"]}


def test_model_validate_json_hydrates_without_data(tmp_path):
    card = DataCard(pandas_frame(), name="rows")
    card.save(tmp_path)
    text = card.model_dump_json()
    back = DataCard.model_validate_json(text)
    assert isinstance(back.interface, PandasInterface) and back.interface.compression == "snappy"
    assert refusal(lambda: back.data) == (VALIDATION, "DataCard has no live local data attached", {})
    back.load(tmp_path)
    assert back.data.equals(card.data)
    from_file = DataCard.from_path(tmp_path / "card.json")
    assert refusal(lambda: from_file.data)[1] == "DataCard has no live local data attached"


def test_a_parquet_card_is_rebuilt_with_its_options(tmp_path):
    card = DataCard(ParquetInterface(data=parquet_file(tmp_path), compression="gzip", row_group_size=7))
    card.save(tmp_path / "out")
    back = DataCard.from_path(tmp_path / "out" / "card.json")
    assert (back.interface.compression, back.interface.row_group_size) == ("gzip", 7)


def test_hydration_checks_the_supplied_interface(tmp_path):
    card = DataCard(pandas_frame())
    card.save(tmp_path)
    text = card.model_dump_json()
    assert refusal(lambda: DataCard.model_validate_json(text, interface=PolarsInterface())) == (
        VALIDATION, "DataCard hydration interface does not match persisted interface metadata",
        {"persisted_interface": "Pandas", "supplied_interface": "Polars"})
    assert refusal(lambda: DataCard.model_validate_json(text, interface=PandasInterface(compression="gzip")))[2] == {
        "persisted_interface": "Pandas", "supplied_interface": "Pandas"}
    assert refusal(lambda: DataCard.model_validate_json(
        text, interface=CardRef("Artifact", "rows", "1.0.0", space="team"))) == (
        VALIDATION, "DataCard hydration interface must be a local DataInterface", {})
    assert refusal(lambda: DataCard.model_validate_json(
        text, interface=CardRef("Model", "mod", "1.0.0", space="team")))[1] == (
        "DataCard Artifact input requires a CardRef with kind=Artifact")
    live = pandas_frame()
    matched = DataCard.model_validate_json(text, interface=live)
    assert matched.data is live
    assert isinstance(DataCard.model_validate_json(text, interface=PandasInterface).interface, PandasInterface)


def envelope(card, **changes):
    document = card.model_dump()
    for path, value in changes.items():
        node = document
        keys = path.split(".")
        for key in keys[:-1]:
            node = node[key]
        if value is None:
            del node[keys[-1]]
        else:
            node[keys[-1]] = value
    return json.dumps(document)


@pytest.mark.parametrize(
    "changes,expected",
    [
        ({"spec.schema": {"columns": []}},
         (VALIDATION, "schema must be non-empty for interface kind Pandas")),
        ({"metadata.version": "1.0"}, (VALIDATION, "DataCard envelope missing resolved version pin")),
        ({"spec.card_refs": ["cards/rows.yaml"]},
         (VALIDATION, "DataCard contains unresolved card reference path: cards/rows.yaml")),
        ({"metadata.space": None}, (VALIDATION, "DataCard envelope missing space in metadata")),
        ({"metadata.uid": None}, (VALIDATION, "DataCard envelope missing uid in metadata")),
        ({"spec.stats.sha256": "ABC"}, (VALIDATION, "stats.sha256 must be 64-char lowercase hex")),
        ({"spec.target_columns": ["zz"]},
         ("VELK_DATA_400_TARGET_COLUMN_UNKNOWN", "target column not present in schema: zz")),
    ],
    ids=["empty-schema", "version-range", "path-ref", "no-space", "no-uid", "sha", "target"],
)
def test_envelope_refusals(changes, expected):
    text = envelope(DataCard(pandas_frame()), **changes)
    code, message, _ = refusal(lambda: DataCard.model_validate_json(text))
    assert (code, message) == expected


def test_an_envelope_of_another_kind():
    prompt_card = PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), space="team", name="greeting")
    assert refusal(lambda: DataCard.model_validate_json(prompt_card.model_dump_json())) == (
        VALIDATION, "DataCard envelope must use apiVersion velk/v1 and kind Data", {})


def test_from_path_of_a_directory_without_card_json(tmp_path):
    code, message, details = refusal(lambda: DataCard.from_path(tmp_path))
    assert code == "VELK_LOADER_400_IO"
    assert message.startswith("failed to read Card file " + str(tmp_path / "card.json"))


def test_a_malformed_workspace_file_is_raised_by_the_first_holder(tmp_path):
    (tmp_path / ".git").mkdir()
    (tmp_path / "velk.toml").write_text("[defaults\nspace = \n")
    os.chmod(tmp_path / "velk.toml", 0o600)
    script = (
        "import pandas as pd\n"
        "from velk._velk import VelkError\n"
        "from velk.data import DataCard\n"
        "for _ in range(2):\n"
        "    try:\n"
        "        DataCard(pd.DataFrame({'a': [1]}))\n"
        "    except VelkError as error:\n"
        "        print(error.code)\n"
    )
    done = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True, text=True,
                          env=dict(os.environ), timeout=60)
    assert done.returncode == 0, done.stderr
    codes = done.stdout.split()
    assert codes == ["VELK_CFG_400_INVALID_TOML", "VELK_CFG_400_INVALID_TOML"]


def test_torch_sql_and_jsonl_cards_round_trip(tmp_path):
    import gzip

    import torch

    from velk.data import JsonlInterface, SqlInterface, TorchInterface

    tensor = torch.arange(6).reshape(2, 3)
    sql = {"queries": {"daily": "select 1"}, "default_query": "daily"}
    rows = tmp_path / "rows.JSONL.gz"
    rows.write_bytes(gzip.compress(b'{"a": 1}\n{"a": 2}\n'))
    cards = {"torch": DataCard(tensor), "sql": DataCard(sql), "jsonl": DataCard(str(rows))}
    assert cards["sql"].metadata.to_dict()["sql"] == sql
    assert cards["sql"].metadata.to_dict()["interface"] == {"kind": "Sql", "meta": {"dialect": "sql"}}
    assert cards["jsonl"].metadata.to_dict()["interface"] == {"kind": "Jsonl", "meta": {"compression": "Gzip"}}
    assert [f.name for f in cards["jsonl"].schema.columns] == ["a"]
    for name, card in cards.items():
        card.save(tmp_path / name)
        back = DataCard.from_path(tmp_path / name)
        assert back.model_dump() == card.model_dump()
    assert isinstance(DataCard.from_path(tmp_path / "torch").interface, TorchInterface)
    assert torch.equal(DataCard.from_path(tmp_path / "torch").data["value"], tensor)
    assert isinstance(DataCard.from_path(tmp_path / "sql").interface, SqlInterface)
    assert DataCard.from_path(tmp_path / "sql").data == sql
    assert isinstance(DataCard.from_path(tmp_path / "jsonl").interface, JsonlInterface)
    assert DataCard.from_path(tmp_path / "jsonl").data == [{"a": 1}, {"a": 2}]


@pytest.mark.parametrize(
    "sql,message",
    [
        ({"queries": ["select 1"]}, "SQL queries must be a JSON object"),
        ({"queries": {"Daily": "select 1"}}, "invalid SQL query name"),
        ({"queries": {"daily": 1}}, "SQL query values must be strings"),
    ],
)
def test_sql_dictionaries_that_give_no_logic(sql, message):
    assert refusal(lambda: DataCard(sql))[:2] == (VALIDATION, message)
