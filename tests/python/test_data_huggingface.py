"""HuggingfaceInterface of velk.data on real `datasets` values saved to and
loaded from local disk only: the revision rule, the local copy and its
statistics, the pinned pointer, remote loading only when allowed, and the
detection and dispatch of datasets."""

import hashlib
import json
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

os.environ["HF_DATASETS_OFFLINE"] = "1"

import datasets  # noqa: E402

from velk._velk import VelkError  # noqa: E402
from velk.data import DataInterface, HuggingfaceInterface  # noqa: E402

REVISION = "0123456789abcdef0123456789abcdef01234567"
REMOTE_REFUSED = "Remote HuggingFace load requires load_kwargs.allow_remote=true"


@pytest.fixture(autouse=True)
def offline(monkeypatch):
    monkeypatch.setenv("HF_DATASETS_OFFLINE", "1")


def tree_digest(root):
    """The directory digest as a reader of the card computes it."""
    files = []
    for directory, _, names in os.walk(root):
        for name in names:
            path = pathlib.Path(directory) / name
            if path.is_file() and not path.is_symlink():
                files.append(path.relative_to(root).parts)
    hasher = hashlib.sha256()
    total = 0
    for parts in sorted(files, key=lambda parts: [part.encode() for part in parts]):
        path = root.joinpath(*parts)
        hasher.update("/".join(parts).encode() + b"\0" + hashlib.sha256(path.read_bytes()).hexdigest().encode() + b"\0")
        total += os.stat(path).st_size
    return total, hasher.hexdigest()


class FileWriter:
    """A data object whose `save_to_disk` writes the given files, then fails
    when told to."""

    def __init__(self, files, error=None):
        self.files, self.error = files, error

    def save_to_disk(self, path):
        assert isinstance(path, pathlib.Path)
        if self.files is None:
            return
        path.mkdir(parents=True)
        for name, content in self.files:
            (path / name).parent.mkdir(parents=True, exist_ok=True)
            if isinstance(content, str):
                os.symlink(content, path / name)
            else:
                (path / name).write_bytes(content)
        if self.error:
            raise self.error


def test_construction_and_record():
    interface = HuggingfaceInterface(dataset_id="")
    assert (interface.kind, interface.dataset_id, interface.revision, interface.split, interface.config,
            interface.has_source) == ("Huggingface", "", None, None, None, False)
    assert interface.to_dict() == {"kind": "Huggingface", "meta": {"dataset_id": ""}}
    full = HuggingfaceInterface(dataset_id="org/set", revision="abcdef0", split="train", config="en")
    assert full.to_dict() == {"kind": "Huggingface", "meta": {
        "dataset_id": "org/set", "revision": "abcdef0", "split": "train", "config": "en"}}


@pytest.mark.parametrize("revision", ["abcdef0", REVISION])
def test_pinned_revisions(revision):
    assert HuggingfaceInterface(dataset_id="x", revision=revision).revision == revision


@pytest.mark.parametrize("revision", ["abcdef", REVISION + "0", "ABCDEF0", "abcdefg", "main", "", "abcdef0é"])
def test_refused_revisions(revision):
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(dataset_id="x", revision=revision)
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_DATA_400_VALIDATION", "Huggingface revision must be a lowercase hex string between 7 and 40 characters",
        {"revision": revision})


@pytest.mark.parametrize("arguments", [{}, {"dataset_id": None}, {"dataset_id": "x", "split": 3}])
def test_argument_errors(arguments):
    with pytest.raises(TypeError):
        HuggingfaceInterface(**arguments)


def test_the_class_is_final():
    assert issubclass(HuggingfaceInterface, DataInterface) and HuggingfaceInterface.__module__ == "velk.data"
    with pytest.raises(TypeError):
        type("Mine", (HuggingfaceInterface,), {})


def test_local_round_trip_of_a_dataset(tmp_path):
    dataset = datasets.Dataset.from_dict({"text": ["a", "b", "c"], "label": [0, 1, 0]})
    stats = HuggingfaceInterface(data=dataset, dataset_id="org/set", revision="abcdef0").save(tmp_path)
    saved = tmp_path / "data" / "dataset"
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["dataset"]
    assert (stats.byte_count, stats.sha256) == tree_digest(saved)
    assert (stats.row_count, stats.col_count) == (None, 0)
    loaded = HuggingfaceInterface(dataset_id="other")
    assert loaded.load(tmp_path) is None
    assert loaded.has_source and loaded.dataset_id == "other"
    reread = datasets.load_from_disk(str(saved))
    assert reread.to_dict() == dataset.to_dict()


def test_a_dataset_dict_round_trips(tmp_path):
    splits = datasets.DatasetDict({
        "train": datasets.Dataset.from_dict({"x": [1, 2]}), "test": datasets.Dataset.from_dict({"x": [3]})})
    stats = HuggingfaceInterface(data=splits, dataset_id="d").save(tmp_path)
    assert (stats.byte_count, stats.sha256) == tree_digest(tmp_path / "data" / "dataset")
    assert json.loads((tmp_path / "data" / "dataset" / "dataset_dict.json").read_text())["splits"] == ["train", "test"]
    round_trip = FileWriter([])
    loaded = HuggingfaceInterface(data=round_trip, dataset_id="d")
    loaded.load(tmp_path)
    again = tmp_path / "again"
    loaded.save(again)
    assert datasets.load_from_disk(str(again / "data" / "dataset"))["train"]["x"] == [1, 2]


def test_directory_statistics_follow_names_not_listing_order(tmp_path):
    files = [("b/x", b"1"), ("a-b", b"2"), ("a/b", b"3")]
    first = HuggingfaceInterface(data=FileWriter(files), dataset_id="d").save(tmp_path / "one")
    second = HuggingfaceInterface(data=FileWriter(files[::-1]), dataset_id="d").save(tmp_path / "two")
    renamed = HuggingfaceInterface(data=FileWriter([("b/y", b"1")] + files[1:]), dataset_id="d").save(tmp_path / "3")
    assert (first.byte_count, first.sha256) == (second.byte_count, second.sha256) == (3, tree_digest(
        tmp_path / "one" / "data" / "dataset")[1])
    assert renamed.sha256 != first.sha256 and renamed.byte_count == 3
    empty = HuggingfaceInterface(data=FileWriter([]), dataset_id="d").save(tmp_path / "empty")
    assert (empty.byte_count, empty.sha256) == (0, hashlib.sha256(b"").hexdigest())


def test_directory_statistics_leave_out_links(tmp_path):
    plain = HuggingfaceInterface(data=FileWriter([("a", b"1")]), dataset_id="d").save(tmp_path / "plain")
    linked = HuggingfaceInterface(data=FileWriter([("a", b"1"), ("l", "a"), ("d", ".")]), dataset_id="d").save(
        tmp_path / "linked")
    assert (linked.byte_count, linked.sha256) == (plain.byte_count, plain.sha256)


def test_a_writer_that_writes_nothing_keeps_the_dataset_saved_before(tmp_path):
    HuggingfaceInterface(data=FileWriter([("kept", b"old")]), dataset_id="d").save(tmp_path)
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(data=FileWriter(None), dataset_id="d").save(tmp_path)
    assert (caught.value.message, caught.value.details) == (
        "local IO failed", {"source": "local path does not exist: " + str(tmp_path / "data" / "dataset")})
    assert [p.name for p in (tmp_path / "data" / "dataset").iterdir()] == ["kept"]


def test_a_failed_save_keeps_the_dataset_saved_before(tmp_path):
    HuggingfaceInterface(data=FileWriter([("kept", b"old")]), dataset_id="d").save(tmp_path)
    failing = FileWriter([("partial", b"new")], error=ValueError("disk full"))
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(data=failing, dataset_id="d").save(tmp_path)
    assert "disk full" in str(caught.value)
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["dataset"]
    assert [p.name for p in (tmp_path / "data" / "dataset").iterdir()] == ["kept"]
    HuggingfaceInterface(data=FileWriter([("new", b"x")]), dataset_id="d").save(tmp_path)
    assert [p.name for p in (tmp_path / "data" / "dataset").iterdir()] == ["new"]


def test_pointer_without_revision_is_refused_and_writes_nothing(tmp_path):
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(dataset_id="org/set").save(tmp_path / "card")
    assert (caught.value.code, caught.value.message) == (
        "VELK_DATA_400_VALIDATION", "Huggingface pointer-only save requires a pinned revision")
    assert not (tmp_path / "card").exists()


@pytest.mark.parametrize(
    "options, document",
    [
        ({}, '{\n  "dataset_id": "org/set",\n  "revision": "abcdef0"\n}'),
        ({"split": "train", "config": "en"},
         '{\n  "config": "en",\n  "dataset_id": "org/set",\n  "revision": "abcdef0",\n  "split": "train"\n}'),
    ],
)
def test_pointer_document(tmp_path, options, document):
    stats = HuggingfaceInterface(dataset_id="org/set", revision="abcdef0", **options).save(tmp_path)
    pointer = tmp_path / "data" / "dataset_pointer.json"
    assert pointer.read_text() == document
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["dataset_pointer.json"]
    assert (stats.byte_count, stats.sha256, stats.row_count, stats.col_count) == (
        os.stat(pointer).st_size, hashlib.sha256(pointer.read_bytes()).hexdigest(), None, 0)


def write_pointer(card, **members):
    (card / "data").mkdir(parents=True, exist_ok=True)
    (card / "data" / "dataset_pointer.json").write_text(json.dumps(members))


def test_a_pointer_takes_precedence_and_needs_allow_remote(tmp_path):
    HuggingfaceInterface(data=datasets.Dataset.from_dict({"x": [1]}), dataset_id="d").save(tmp_path)
    HuggingfaceInterface(dataset_id="d", revision="abcdef0").save(tmp_path)
    interface = HuggingfaceInterface(dataset_id="d")
    for load_kwargs in (None, {}, {"allow_remote": False}):
        with pytest.raises(VelkError) as caught:
            interface.load(tmp_path, load_kwargs)
        assert (caught.value.code, caught.value.message) == ("VELK_DATA_400_VALIDATION", REMOTE_REFUSED)
    with pytest.raises(VelkError):
        interface.load(tmp_path, {"allow_remote": 1})
    assert not interface.has_source


def test_allowed_remote_load_goes_through_load_dataset(tmp_path):
    local = tmp_path / "local_set"
    local.mkdir()
    (local / "rows.csv").write_text("x,y\n1,a\n2,b\n")
    write_pointer(tmp_path / "card", dataset_id=str(local), revision="abcdef0", split="train", extra=1)
    interface = HuggingfaceInterface(dataset_id="unchanged")
    interface.load(tmp_path / "card", {"allow_remote": True})
    assert interface.has_source and interface.dataset_id == "unchanged"
    interface.save(tmp_path / "copy")
    assert datasets.load_from_disk(str(tmp_path / "copy" / "data" / "dataset")).to_dict() == {
        "x": [1, 2], "y": ["a", "b"]}


@pytest.mark.parametrize(
    "members, keywords",
    [
        ({"dataset_id": "org/set", "revision": "abcdef0"}, {"path": "org/set", "revision": "abcdef0"}),
        ({"dataset_id": "org/set", "revision": "abcdef0", "split": None, "config": "en"},
         {"path": "org/set", "revision": "abcdef0", "name": "en"}),
        ({"dataset_id": "org/set", "revision": "abcdef0", "split": "test", "config": "en"},
         {"path": "org/set", "revision": "abcdef0", "split": "test", "name": "en"}),
    ],
)
def test_load_dataset_keywords(tmp_path, monkeypatch, members, keywords):
    calls = []
    monkeypatch.setattr(datasets, "load_dataset", lambda *args, **kwargs: calls.append((args, kwargs)) or "loaded")
    write_pointer(tmp_path, **members)
    HuggingfaceInterface(dataset_id="d").load(tmp_path, {"allow_remote": True})
    assert calls == [((), keywords)]


def test_load_dataset_failure_keeps_the_data(tmp_path, monkeypatch):
    def refuse(**kwargs):
        raise ConnectionError("offline")

    monkeypatch.setattr(datasets, "load_dataset", refuse)
    write_pointer(tmp_path, dataset_id="org/set", revision="abcdef0")
    interface = HuggingfaceInterface(data=datasets.Dataset.from_dict({"x": [5]}), dataset_id="d")
    with pytest.raises(VelkError) as caught:
        interface.load(tmp_path, {"allow_remote": True})
    assert "offline" in str(caught.value)
    interface.save(tmp_path / "still")
    assert datasets.load_from_disk(str(tmp_path / "still" / "data" / "dataset"))["x"] == [5]


def test_pointer_that_is_a_directory_or_broken(tmp_path):
    (tmp_path / "data" / "dataset_pointer.json").mkdir(parents=True)
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(dataset_id="d").load(tmp_path, {"allow_remote": True})
    assert (caught.value.message, caught.value.details) == (
        "local IO failed", {"source": "local path is not a file: " + str(tmp_path / "data" / "dataset_pointer.json")})
    (tmp_path / "data" / "dataset_pointer.json").rmdir()
    (tmp_path / "data" / "dataset_pointer.json").write_text('{"dataset_id": "x"}')
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(dataset_id="d").load(tmp_path, {"allow_remote": True})
    assert caught.value.message == "local IO failed" and "revision" in caught.value.details["source"]
    (tmp_path / "data" / "dataset_pointer.json").write_text('{\n  "dataset_id": ')
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(dataset_id="d").load(tmp_path, {"allow_remote": True})
    assert " at line 2 column " in caught.value.details["source"]


def test_load_of_an_empty_card(tmp_path):
    with pytest.raises(VelkError) as caught:
        HuggingfaceInterface(dataset_id="d").load(tmp_path)
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_SPEC_500_INTERNAL", "local IO failed",
        {"source": "local path does not exist: " + str(tmp_path / "data" / "dataset")})


def test_datasets_are_detected(boundary):
    assert boundary.data_detect_kind(datasets.Dataset.from_dict({"x": [1]})) == "Huggingface"


def test_dispatch_round_trip_and_record(boundary):
    dataset = datasets.Dataset.from_dict({"x": [1]})
    interface = boundary.HuggingfaceInterface(data=dataset, dataset_id="org/set", split="train")
    back = boundary.data_dispatch_roundtrip(interface)
    assert type(back) is boundary.HuggingfaceInterface and back is not interface
    assert (back.dataset_id, back.revision, back.split, back.config, back.has_source) == (
        "org/set", None, "train", None, True)
    assert boundary.data_interface_record(back) == {
        "kind": "Huggingface", "meta": {"dataset_id": "org/set", "split": "train"}}


WITHOUT_DATASETS = textwrap.dedent(
    """
    import json, sys
    sys.modules["datasets"] = None
    sys.path.insert(0, {probe_dir!r})
    import _velk_boundary_probe as probe
    from velk._velk import VelkError
    from velk.data import HuggingfaceInterface
    Lookalike = type("Dataset", (), {{"__module__": "datasets.arrow_dataset"}})
    try:
        kind = probe.data_detect_kind(Lookalike())
    except probe.VelkError as error:
        kind = error.message
    try:
        HuggingfaceInterface(dataset_id="d").load({card!r})
        load = "loaded"
    except VelkError as error:
        load = error.message
    print(json.dumps([kind, load]))
    """
)


def test_without_the_datasets_library(tmp_path):
    probe_dir = str(pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests" / "python_boundary_probe")
    probe_dir = os.environ.get("VELK_BOUNDARY_PROBE_DIR", probe_dir)
    script = WITHOUT_DATASETS.format(probe_dir=probe_dir, card=str(tmp_path))
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, check=True)
    kind, load = json.loads(result.stdout.strip().splitlines()[-1])
    assert kind == "DataCard requires a supported data object, SQL dictionary, or data path"
    assert "datasets" in load
