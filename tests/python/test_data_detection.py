"""Detection of a data object's interface kind without importing libraries
it does not come from, the path tests behind it, and schema extraction."""

import gzip
import json
import os
import pathlib
import subprocess
import sys
import textwrap
import time

import numpy as np
import pandas as pd
import polars as pl
import pyarrow as pa
import pyarrow.parquet as pq
import pytest
import torch
import zstandard

IDENTIFIER_RULE = "identifier must match [a-z][a-z0-9_-]{2,63}"
UNKNOWN = "DataCard requires a supported data object, SQL dictionary, or data path"


class FramePath:
    def __init__(self, text):
        self.text = text

    def __fspath__(self):
        return self.text


@pytest.mark.parametrize(
    "make, kind",
    [
        (lambda: pd.DataFrame({"a": [1]}), "Pandas"),
        (lambda: pl.DataFrame({"a": [1]}), "Polars"),
        (lambda: pa.table({"a": [1]}), "Arrow"),
        (lambda: np.zeros(3), "Numpy"),
        (lambda: torch.zeros(3), "Torch"),
        (lambda: {"q": "select 1"}, "Sql"),
        (lambda: {}, "Sql"),
        (lambda: "rows.parquet", "Parquet"),
        (lambda: pathlib.Path("missing/x.PARQUET"), "Parquet"),
        (lambda: FramePath("rows.jsonl.zst"), "Jsonl"),
        (lambda: "rows.jsonl.gz", "Jsonl"),
        (lambda: "ROWS.JSONL", "Jsonl"),
    ],
)
def test_detection_of_real_objects_and_paths(boundary, make, kind):
    assert boundary.data_detect_kind(make()) == kind


def test_subclasses_of_a_library_class_are_detected(boundary):
    class MyFrame(pd.DataFrame):
        pass

    assert boundary.data_detect_kind(MyFrame({"a": [1]})) == "Pandas"


@pytest.mark.parametrize("value", [[1, 2], 3, "rows.zst", "rows.gz", "rows.json", b"x.parquet", None])
def test_unsupported_objects(boundary, value):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_detect_kind(value)
    assert (caught.value.code, caught.value.message) == ("VELK_DATA_400_UNKNOWN_DATA_TYPE", UNKNOWN)


def test_bytes_fspath_is_an_error(boundary):
    with pytest.raises(boundary.VelkError):
        boundary.data_detect_kind(FramePath(b"x.parquet"))


def test_directories(boundary, tmp_path):
    def tree(*files):
        root = tmp_path / str(len(list(tmp_path.iterdir())))
        root.mkdir()
        for name in files:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_bytes(b"")
        return root

    assert boundary.data_detect_kind(tree("a/b/photo.JPG")) == "Image"
    assert boundary.data_detect_kind(tree("a/b/c/x.webp")) == "Image"
    assert boundary.data_detect_kind(tree("a/b/c/d/e.png")) == "Text"
    assert boundary.data_detect_kind(tree("notes.txt")) == "Text"
    assert boundary.data_detect_kind(tree()) == "Text"
    assert boundary.data_detect_kind(tree("table.parquet/part.png") / "..") in ("Image",)
    parquet_dir = tmp_path / "table.parquet"
    parquet_dir.mkdir()
    assert boundary.data_detect_kind(parquet_dir) == "Parquet"
    with pytest.raises(boundary.VelkError):
        boundary.data_detect_kind(tmp_path / "no-such-dir")


@pytest.mark.parametrize(
    "path, compression",
    [("rows.jsonl.gz", "gzip"), ("rows.jsonl.zst", "zstd"), ("ROWS.JSONL", "none"), ("rows.gz", None),
     ("rows.json", None), (".jsonl", None), ("a/..", None)],
)
def test_jsonl_compression_from_path(boundary, path, compression):
    assert boundary.data_jsonl_compression(path) == compression


def test_type_matches_compares_packages_not_prefixes(boundary):
    Impostor = type("DataFrame", (), {"__module__": "pandas_like"})
    assert boundary.data_type_matches(Impostor(), "pandas", "DataFrame") is False
    Nested = type("Thing", (), {"__module__": "pandas.core.extra"})
    assert boundary.data_type_matches(Nested(), "pandas", "DataFrame") is False
    assert boundary.data_type_matches(pd.DataFrame(), "pandas", "DataFrame") is True
    Missing = type("X", (), {"__module__": "velk_no_such_package.sub"})
    assert boundary.data_type_matches(Missing(), "velk_no_such_package.sub", "X") is False


DETECTION_SCRIPT = textwrap.dedent(
    """
    import builtins, json, sys
    for name in {absent!r}:
        sys.modules[name] = None
    attempts = []
    real_import = builtins.__import__
    def recording_import(name, *args, **kwargs):
        attempts.append(name)
        return real_import(name, *args, **kwargs)
    sys.path.insert(0, {probe_dir!r})
    import _velk_boundary_probe as probe
    {setup}
    builtins.__import__ = recording_import
    kind = probe.data_detect_kind(value)
    builtins.__import__ = real_import
    print(json.dumps({{"kind": kind, "attempts": attempts}}))
    """
)

LIBRARIES = ["pandas", "polars", "pyarrow", "numpy", "torch", "datasets"]


@pytest.mark.parametrize(
    "setup, kind, own",
    [
        ("import pandas; value = pandas.DataFrame({'a': [1]})", "Pandas", {"pandas", "numpy", "pyarrow"}),
        ("import polars; value = polars.DataFrame({'a': [1]})", "Polars", {"polars"}),
        # PyArrow's table constructor imports pandas when it is installed.
        ("import pyarrow; value = pyarrow.table({'a': [1]})", "Arrow", {"pyarrow", "numpy", "pandas"}),
        ("import numpy; value = numpy.zeros(2)", "Numpy", {"numpy"}),
        ("import torch; value = torch.zeros(2)", "Torch", {"torch", "numpy"}),
        ("value = {'q': 'select 1'}", "Sql", set()),
        ("value = 'rows.parquet'", "Parquet", set()),
    ],
)
def test_detection_imports_only_the_objects_own_library(setup, kind, own):
    # The other libraries are absent unless the object's library needs them
    # itself; detection must not even try to import any of them.
    absent = [name for name in LIBRARIES if name not in own]
    watched = [name for name in LIBRARIES if name not in own or kind != "Pandas" and name == "pandas"]
    probe_dir = str(pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests" / "python_boundary_probe")
    probe_dir = os.environ.get("VELK_BOUNDARY_PROBE_DIR", probe_dir)
    script = DETECTION_SCRIPT.format(absent=absent, probe_dir=probe_dir, setup=setup)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, check=True)
    outcome = json.loads(result.stdout.strip().splitlines()[-1])
    assert outcome["kind"] == kind
    assert not [name for name in outcome["attempts"] if name.split(".")[0] in watched]


# --- schemas -------------------------------------------------------------------


def fields(boundary, kind, data):
    return [(f["name"], f["dtype"], [d["value"] for d in f.get("shape", [])]) for f in boundary.data_infer_schema(kind, data)]


def test_schemas_of_each_library(boundary, tmp_path):
    frame = pd.DataFrame({"a": [1], "b": ["x"], "c": [1.5], "d": pd.to_datetime(["2024-01-01"]).tz_localize("UTC").as_unit("ns")})
    assert fields(boundary, "Pandas", frame) == [
        ("a", "int64", []), ("b", "utf8", []), ("c", "float64", []), ("d", "timestamp[ns, tz=UTC]", [])
    ]
    assert fields(boundary, "Polars", pl.DataFrame({"a": [1], "b": ["x"], "l": [[1]]})) == [
        ("a", "int64", []), ("b", "utf8", []), ("l", "list<int64>", [])
    ]
    table = pa.table({"a": pa.array([1], pa.int32()), "s": pa.array(["x"]).dictionary_encode()})
    assert fields(boundary, "Arrow", table) == [("a", "int32", []), ("s", "dictionary<int32, utf8>", [])]
    path = tmp_path / "t.parquet"
    pq.write_table(pa.table({"x": [1.0], "y": [True]}), path)
    assert fields(boundary, "Parquet", path) == [("x", "float64", []), ("y", "bool", [])]
    assert fields(boundary, "Parquet", table) == [("a", "int32", []), ("s", "dictionary<int32, utf8>", [])]
    assert fields(boundary, "Numpy", np.zeros((2, 3), dtype="float32")) == [("value", "float32", [2, 3])]
    assert fields(boundary, "Numpy", np.array(5)) == [("value", "int64", [])]
    assert fields(boundary, "Torch", torch.zeros(4, dtype=torch.bfloat16)) == [("value", "bfloat16", [4])]
    for kind in ("Sql", "Text", "Image", "Huggingface"):
        assert boundary.data_infer_schema(kind, object()) == []


@pytest.mark.parametrize(
    "kind, make, spelling, dtype",
    [
        ("Pandas", lambda: pd.DataFrame({"v": pd.date_range("2024-01-01", periods=2)}), "datetime64[us]",
         "timestamp[us]"),
        ("Pandas", lambda: pd.DataFrame({"v": pd.to_datetime(["2024-01-01"])}), "datetime64[us]", "timestamp[us]"),
        ("Pandas", lambda: pd.DataFrame({"v": pd.date_range("2024-01-01", periods=2, tz="UTC")}),
         "datetime64[us, UTC]", "timestamp[us, tz=UTC]"),
        ("Pandas", lambda: pd.DataFrame({"v": pd.to_timedelta([1], unit="s")}), "timedelta64[us]", "duration[us]"),
        ("Pandas", lambda: pd.DataFrame({"v": pd.Series(["x"], dtype=pd.StringDtype())}), "string", "utf8"),
        ("Pandas", lambda: pd.DataFrame({"v": pd.Series(["x"], dtype="string[pyarrow]")}), "string", "utf8"),
        ("Arrow", lambda: pa.table({"v": pa.array([1.0], pa.float32())}), "float", "float32"),
        ("Arrow", lambda: pa.table({"v": pa.array([np.float16(1)], pa.float16())}), "halffloat", "float16"),
    ],
)
def test_current_library_spellings(boundary, kind, make, spelling, dtype):
    data = make()
    printed = str(data.dtypes.iloc[0]) if kind == "Pandas" else str(data.schema.types[0])
    assert printed == spelling
    assert fields(boundary, kind, data) == [("v", dtype, [])]


def test_arrow_schema_stops_at_the_shorter_list(boundary):
    class Schema:
        names = ["a", "b", "c"]
        types = ["int64", "string"]

    class Table:
        schema = Schema()

    assert fields(boundary, "Arrow", Table()) == [("a", "int64", []), ("b", "utf8", [])]


@pytest.mark.parametrize("name, ok", [("Age", False), ("a", True), ("x-1", True), ("a" * 65, False), (0, False)])
def test_column_rule(boundary, name, ok):
    frame = pd.DataFrame({name: [1]})
    if ok:
        assert fields(boundary, "Pandas", frame)[0][0] == name
        return
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Pandas", frame)
    assert caught.value.code == "VELK_DATA_400_VALIDATION"
    assert caught.value.message == "DataCard schema column name is invalid"
    assert caught.value.details == {"column": str(name), "source": IDENTIFIER_RULE}


def test_schema_refusals(boundary):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Custom", object())
    assert (caught.value.code, caught.value.message) == (
        "VELK_DATA_400_UNKNOWN_DATA_TYPE", "unknown DataCard interface kind: Custom")
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Pandas", [1, 2])
    assert (caught.value.code, caught.value.message) == (
        "VELK_DATA_400_VALIDATION", "PandasInterface data must be a pandas.DataFrame")
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Pandas", pd.DataFrame({"a": pd.array([True], dtype="boolean")}))
    assert caught.value.message == "unsupported pandas dtype: boolean"
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Numpy", np.array([object()]))
    assert caught.value.message == "unsupported numpy dtype: object_"


SAMPLE = {"a": 1, "b": 2.5, "c": "s", "d": None, "e": [1], "f": True}
SAMPLE_DTYPES = [("a", "int64", []), ("b", "float64", []), ("c", "utf8", []), ("d", "null", []), ("e", "json", []),
                 ("f", "bool", [])]


@pytest.mark.parametrize("suffix", [".jsonl", ".jsonl.gz", ".jsonl.zst"])
def test_jsonl_schema_reads_only_the_first_non_blank_line(boundary, tmp_path, suffix):
    text = ("\n  \n" + json.dumps(SAMPLE) + "\nnot json at all\n").encode()
    path = tmp_path / ("rows" + suffix)
    if suffix.endswith(".gz"):
        text = gzip.compress(text)
    elif suffix.endswith(".zst"):
        text = zstandard.ZstdCompressor().compress(text)
    path.write_bytes(text)
    assert fields(boundary, "Jsonl", path) == SAMPLE_DTYPES


def test_jsonl_schema_of_records_and_odd_samples(boundary, tmp_path):
    assert fields(boundary, "Jsonl", [SAMPLE, {"z": 1}]) == SAMPLE_DTYPES
    assert fields(boundary, "Jsonl", SAMPLE) == SAMPLE_DTYPES
    assert boundary.data_infer_schema("Jsonl", []) == []
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Jsonl", [{1: "a"}])
    assert caught.value.details["python_exception"] == "TypeError"
    first_array = tmp_path / "a.jsonl"
    first_array.write_text("[1, 2]\n")
    assert boundary.data_infer_schema("Jsonl", first_array) == []
    blank = tmp_path / "b.jsonl"
    blank.write_text("\n\n")
    assert boundary.data_infer_schema("Jsonl", blank) == []


def test_jsonl_schema_failures(boundary, tmp_path):
    broken = tmp_path / "c.jsonl"
    broken.write_text("{nope\n")
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Jsonl", broken)
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_infer_schema("Jsonl", tmp_path / "missing.jsonl")
    assert caught.value.message == "local IO failed"
    latin = tmp_path / "d.jsonl"
    latin.write_bytes(b'{"a": "\xff"}\n')
    with pytest.raises(boundary.VelkError, match="local IO failed"):
        boundary.data_infer_schema("Jsonl", latin)


def test_jsonl_schema_reads_a_long_first_line_in_one_pass(boundary, tmp_path):
    path = tmp_path / "long.jsonl"
    path.write_text(json.dumps({"text": "x" * (64 << 20)}) + "\n{\"other\": 1}\n")
    started = time.monotonic()
    assert fields(boundary, "Jsonl", path) == [("text", "utf8", [])]
    assert time.monotonic() - started < 10


def test_jsonl_schema_keeps_no_blank_lines_in_memory(tmp_path):
    path = tmp_path / "blank.jsonl.gz"
    with gzip.open(path, "wb") as out:
        for _ in range(256):
            out.write(b"\n" * (1 << 20))
        out.write(b'{"a": 1}\n')
    small = tmp_path / "small.jsonl.gz"
    small.write_bytes(gzip.compress(b'\n{"a": 1}\n'))
    # The peak of this process's own memory: getrusage's maximum would also
    # count the parent's size at the fork.
    script = textwrap.dedent("""
        import re, sys
        from velk.data import DataCard

        def peak_kib():
            with open("/proc/self/status") as status:
                return int(re.search(r"VmHWM:\\s*(\\d+) kB", status.read()).group(1))

        assert [f.name for f in DataCard(sys.argv[2]).schema.columns] == ["a"]
        before = peak_kib()
        assert [f.name for f in DataCard(sys.argv[1]).schema.columns] == ["a"]
        print(peak_kib() - before)
    """)
    result = subprocess.run([sys.executable, "-c", script, str(path), str(small)], capture_output=True, text=True,
                            timeout=120, check=True)
    assert int(result.stdout) < 64 << 10  # KiB: the 256 MiB of blank lines are not kept
