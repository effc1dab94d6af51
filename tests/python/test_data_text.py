"""TextInterface of velk.data: its encoding and reference, the manifest it
saves with copies into data/files, loading it back, and its dispatch."""

import hashlib
import json
import os

import pytest

from velk._velk import VelkError
from velk.data import DataInterface, TextInterface


def test_defaults():
    interface = TextInterface()
    assert (interface.kind, interface.encoding, interface.has_source) == ("Text", "utf-8", False)
    assert interface.to_dict() == {"kind": "Text", "meta": {"encoding": "utf-8"}}


@pytest.mark.parametrize("encoding", ["UTF-8", "", " latin-1 "])
def test_the_encoding_is_stored_and_written_unchanged(tmp_path, encoding):
    interface = TextInterface(data=[], encoding=encoding)
    assert interface.encoding == encoding
    assert interface.to_dict()["meta"] == {"encoding": encoding}
    interface.save(tmp_path)
    assert list(json.loads((tmp_path / "data" / "manifest.json").read_text())) == ["encoding", "files"]
    assert json.loads((tmp_path / "data" / "manifest.json").read_text())["encoding"] == encoding


@pytest.mark.parametrize("arguments", [{"encoding": None}, {"encoding": b"utf-8"}])
def test_the_encoding_must_be_text(arguments):
    with pytest.raises(TypeError):
        TextInterface(**arguments)


def test_the_class_is_final():
    assert issubclass(TextInterface, DataInterface)
    with pytest.raises(TypeError):
        type("Mine", (TextInterface,), {})


def test_manifest_ref_forms():
    interface = TextInterface(manifest_ref=("Data", "corpus", "2.0.0", "team"))
    assert interface.to_dict() == {"kind": "Text", "meta": {
        "encoding": "utf-8", "manifest_ref": {"kind": "Data", "name": "corpus", "version": "2.0.0", "space": "team"}}}
    with pytest.raises(VelkError) as caught:
        TextInterface(manifest_ref={"name": "corpus", "version": "2.0.0"})
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")


def test_save_lists_files_of_any_name_and_copies_them(tmp_path):
    card = tmp_path / "card"
    raw = card / "raw"
    (raw / "nested").mkdir(parents=True)
    (raw / "b.md").write_text("# b")
    (raw / "nested" / "a").write_bytes(b"\x00\xff binary")
    stats = TextInterface(data=raw).save(card, {"copy_bytes": True})
    manifest = card / "data" / "manifest.json"
    assert json.loads(manifest.read_text()) == {
        "encoding": "utf-8", "files": [{"path": str(raw / "b.md")}, {"path": str(raw / "nested" / "a")}]}
    assert (stats.byte_count, stats.sha256, stats.row_count, stats.col_count) == (
        os.stat(manifest).st_size, hashlib.sha256(manifest.read_bytes()).hexdigest(), None, 2)
    assert (card / "data" / "files" / "a").read_bytes() == b"\x00\xff binary"
    assert (card / "data" / "files" / "b.md").read_text() == "# b"


def test_save_without_data():
    with pytest.raises(VelkError) as caught:
        TextInterface().save("anywhere")
    assert (caught.value.code, caught.value.message) == (
        "VELK_DATA_400_VALIDATION", "TextInterface.save requires a directory, paths, or manifest")


def test_load_keeps_the_encoding(tmp_path):
    TextInterface(data=["a.txt"], encoding="ascii").save(tmp_path)
    loaded = TextInterface(encoding="utf-16")
    loaded.load(tmp_path)
    assert (loaded.has_source, loaded.encoding) == (True, "utf-16")
    loaded.save(tmp_path / "again")
    assert json.loads((tmp_path / "again" / "data" / "manifest.json").read_text()) == {
        "encoding": "utf-16", "files": [{"path": "a.txt"}]}


def test_dispatch_round_trip_and_record(boundary):
    interface = boundary.TextInterface(data=["a.txt"], encoding="ascii")
    back = boundary.data_dispatch_roundtrip(interface)
    assert type(back) is boundary.TextInterface and back is not interface
    assert (back.encoding, back.has_source) == ("ascii", True)
    assert boundary.data_interface_record(interface) == {"kind": "Text", "meta": {"encoding": "ascii"}}
