"""JsonlInterface of velk.data: records and JSON Lines files saved plain,
gzip or zstd, read back by Python's json, gzip and zstandard, their
statistics, loading into a list, and the refusals."""

import gzip
import hashlib
import json
import os

import pytest
import zstandard

from velk._velk import VelkError
from velk.data import JsonlInterface

RECORDS = [{"id": 1, "name": "ada", "score": 0.5}, {"name": "bob", "id": 2, "tags": ["x", "é"], "ok": None}]
ARTIFACTS = {"none": "data.jsonl", "gzip": "data.jsonl.gz", "zstd": "data.jsonl.zst"}
DECODE = {"none": lambda b: b, "gzip": gzip.decompress, "zstd": lambda b: zstandard.ZstdDecompressor().decompressobj().decompress(b)}


def compact(values):
    return "".join(json.dumps(v, separators=(",", ":"), ensure_ascii=False) + "\n" for v in values).encode()


def save(tmp_path, data, compression="none", **options):
    stats = JsonlInterface(data=data, compression=compression, **options).save(tmp_path)
    artifact = tmp_path / "data" / ARTIFACTS[compression.strip().lower()]
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == [artifact.name]
    assert stats.byte_count == os.stat(artifact).st_size
    assert stats.sha256 == hashlib.sha256(artifact.read_bytes()).hexdigest()
    assert stats.row_count is None
    return stats, artifact.read_bytes()


@pytest.mark.parametrize("compression", ["none", "gzip", "zstd"])
def test_records_round_trip(tmp_path, compression):
    stats, written = save(tmp_path, RECORDS, compression)
    assert DECODE[compression](written) == compact(RECORDS)
    # The schema of the first record: id, name, score.
    assert stats.col_count == 3
    loaded = JsonlInterface(compression=compression)
    loaded.load(tmp_path)
    assert loaded.has_source
    again = tmp_path / "again"
    loaded.save(again)
    assert (again / "data" / ARTIFACTS[compression]).read_bytes() == written


def test_loaded_records_equal_the_saved_ones(tmp_path):
    JsonlInterface(data=RECORDS, compression="zstd").save(tmp_path)
    loaded = JsonlInterface(compression="zstd")
    loaded.load(tmp_path)
    out = tmp_path / "copy"
    loaded.save(out)
    text = DECODE["zstd"]((out / "data" / "data.jsonl.zst").read_bytes()).decode()
    assert [json.loads(line) for line in text.splitlines()] == RECORDS
    # Member order survives the round trip.
    assert [list(record) for record in map(json.loads, text.splitlines())] == [list(r) for r in RECORDS]


def test_gzip_output_is_fixed_and_standard(tmp_path):
    _, first = save(tmp_path / "a", RECORDS, "gzip")
    _, second = save(tmp_path / "b", iter(RECORDS), " GZIP ")
    assert first == second
    # ID, deflate, no flags, no time stamp, no extra flags, unknown OS.
    assert first[:10] == bytes([0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 255])
    assert gzip.decompress(first) == compact(RECORDS)


def test_empty_record_lists(tmp_path):
    for compression in ("none", "gzip", "zstd"):
        stats, written = save(tmp_path / compression, [], compression)
        assert DECODE[compression](written) == b"" and stats.col_count == 0
        loaded = JsonlInterface(compression=compression)
        loaded.load(tmp_path / compression)


def test_items_of_any_json_type(tmp_path):
    values = ["text", 3, [1, 2], 1.25, True, None, {"nested": {"k": [1]}}, "tab\tquote\"nl\n\x01"]
    stats, written = save(tmp_path, values)
    assert written == compact(values)
    assert [json.loads(line) for line in written.decode().splitlines()] == values
    assert stats.col_count == 0


def test_a_dict_payload_is_refused(tmp_path):
    with pytest.raises(VelkError) as caught:
        JsonlInterface(data={"a": 1, "b": 2}).save(tmp_path)
    assert caught.value.code == "VELK_DATA_400_VALIDATION"
    assert "dict" in caught.value.message
    assert not (tmp_path / "data" / "data.jsonl").exists()


CYCLIC = [[]]
CYCLIC[0].append(CYCLIC[0])


@pytest.mark.parametrize(
    "payload, expected",
    [(None, "JsonlInterface.save requires a path, iterable of dicts, or file-like object"),
     (5, "'int' object is not iterable"), (CYCLIC, "JSON conversion failed")],
)
def test_payload_refusals(tmp_path, payload, expected):
    with pytest.raises(VelkError) as caught:
        JsonlInterface(data=payload).save(tmp_path)
    assert expected in caught.value.message
    assert not (tmp_path / "data" / "data.jsonl").exists()


def test_iteration_failure_is_raised_and_nothing_written(tmp_path):
    def records():
        yield {"a": 1}
        raise ValueError("source broke")

    with pytest.raises(VelkError, match="source broke"):
        JsonlInterface(data=records()).save(tmp_path)
    assert not (tmp_path / "data" / "data.jsonl").exists()


def test_path_sources_are_read_through_their_compression(tmp_path):
    text = compact(RECORDS)
    source = tmp_path / "rows.jsonl.gz"
    source.write_bytes(gzip.compress(text))
    _, written = save(tmp_path / "plain", str(source), "none")
    assert written == text
    _, written = save(tmp_path / "zstd", source, "zstd")
    assert zstandard.ZstdDecompressor().decompressobj().decompress(written) == text
    plain = tmp_path / "rows.txt"
    plain.write_bytes(b"not json at all\n")
    _, written = save(tmp_path / "copy", plain, "none")
    assert written == b"not json at all\n"
    with pytest.raises(VelkError) as caught:
        JsonlInterface(data=plain, compression="gzip").save(tmp_path / "bad")
    assert (caught.value.message, caught.value.details) == ("local IO failed", {"source": "invalid gzip header"})
    missing = tmp_path / "missing.jsonl"
    with pytest.raises(VelkError) as caught:
        JsonlInterface(data=missing).save(tmp_path / "none")
    assert caught.value.details == {"source": f"local path is not a file: {missing}"}


def test_every_gzip_member_is_read(tmp_path):
    first, second = compact(RECORDS[:1]), compact(RECORDS[1:])
    two_members = gzip.compress(first) + gzip.compress(second)
    assert gzip.decompress(two_members + b"\0\0") == first + second
    (tmp_path / "data").mkdir()
    (tmp_path / "data" / "data.jsonl.gz").write_bytes(two_members + b"\0\0")
    loaded = JsonlInterface(compression="gzip")
    loaded.load(tmp_path)
    loaded.save(tmp_path / "again")
    assert gzip.decompress((tmp_path / "again" / "data" / "data.jsonl.gz").read_bytes()) == first + second
    source = tmp_path / "two.jsonl.gz"
    source.write_bytes(two_members)
    _, written = save(tmp_path / "from-path", source)
    assert written == first + second


def test_every_zstd_frame_is_read(tmp_path):
    compressor = zstandard.ZstdCompressor()
    first, second = compact(RECORDS[:1]), compact(RECORDS[1:])
    source = tmp_path / "two.jsonl.zst"
    source.write_bytes(compressor.compress(first) + compressor.compress(second))
    _, written = save(tmp_path / "out", source)
    assert written == first + second


@pytest.mark.parametrize(
    "artifact, content, source",
    [
        ("data.jsonl.zst", b"", "incomplete frame"),
        ("data.jsonl.zst", zstandard.ZstdCompressor().compress(b'{"a":1}\n')[:-3], "incomplete frame"),
        ("data.jsonl.gz", gzip.compress(b'{"a":1}\n', mtime=0)[:-4], "corrupt deflate stream"),
        ("data.jsonl.gz", b"plain text", "invalid gzip header"),
        ("data.jsonl.gz", gzip.compress(b'{"a":1}\n', mtime=0)[:-8] + b"\0\0\0\0" + gzip.compress(b'{"a":1}\n')[-4:],
         "incorrect data check"),
    ],
)
def test_broken_compressed_artifacts(tmp_path, artifact, content, source):
    (tmp_path / "data").mkdir()
    (tmp_path / "data" / artifact).write_bytes(content)
    interface = JsonlInterface(data=RECORDS, compression="zstd" if artifact.endswith("zst") else "gzip")
    with pytest.raises(VelkError) as caught:
        interface.load(tmp_path)
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_SPEC_500_INTERNAL", "local IO failed", {"source": source})
    assert interface.has_source


def test_load_lines(tmp_path):
    (tmp_path / "data").mkdir()
    artifact = tmp_path / "data" / "data.jsonl"
    artifact.write_bytes(b'{"a": 1}\r\n\r\n   \n[2, 3]\r\n"x"')
    loaded = JsonlInterface()
    loaded.load(tmp_path)
    loaded.save(tmp_path / "again")
    assert (tmp_path / "again" / "data" / "data.jsonl").read_bytes() == b'{"a":1}\n[2,3]\n"x"\n'
    artifact.write_text('{"a": 1}\n{"a": 2}\n{"a": 3,,}\n')
    with pytest.raises(VelkError) as caught:
        loaded.load(tmp_path)
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert "line 1 column" in caught.value.details["source"]
    artifact.write_bytes(b'{"a": "\xe9"}\n')
    with pytest.raises(VelkError) as caught:
        loaded.load(tmp_path)
    assert caught.value.details == {"source": "invalid utf-8 sequence of 1 bytes from index 7"}
    artifact.write_bytes(b"")
    empty = JsonlInterface()
    empty.load(tmp_path)
    empty.save(tmp_path / "empty")
    assert (tmp_path / "empty" / "data" / "data.jsonl").read_bytes() == b""
    with pytest.raises(VelkError) as caught:
        JsonlInterface().load(tmp_path / "nowhere")
    assert caught.value.details == {"source": f"local path is not a file: {tmp_path / 'nowhere' / 'data' / 'data.jsonl'}"}


def test_failed_save_keeps_the_earlier_artifact(tmp_path):
    _, before = save(tmp_path, RECORDS)

    def broken():
        yield {"a": 1}
        raise RuntimeError("stop")

    with pytest.raises(VelkError):
        JsonlInterface(data=broken()).save(tmp_path)
    assert (tmp_path / "data" / "data.jsonl").read_bytes() == before
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["data.jsonl"]


def test_options_and_record():
    interface = JsonlInterface(compression=" GZIP ", lines_per_file=0)
    assert (interface.compression, interface.lines_per_file, interface.has_source) == ("gzip", 0, False)
    assert interface.to_dict() == {"kind": "Jsonl", "meta": {"compression": "Gzip", "lines_per_file": 0}}
    assert JsonlInterface().to_dict() == {"kind": "Jsonl", "meta": {"compression": "None"}}
    assert JsonlInterface(data=None).has_source is False
    assert JsonlInterface(lines_per_file=2**64 - 1).lines_per_file == 2**64 - 1
    with pytest.raises(VelkError) as caught:
        JsonlInterface(compression="gz")
    assert caught.value.message == 'invalid compression value "gz"; expected one of: none, gzip, zstd'
    assert caught.value.details == {"field": "compression", "got": "gz", "accepted": ["none", "gzip", "zstd"]}


def test_lines_per_file_changes_nothing_written(tmp_path):
    _, one = save(tmp_path / "a", RECORDS, lines_per_file=1)
    _, unset = save(tmp_path / "b", RECORDS)
    assert one == unset


@pytest.mark.parametrize(
    "arguments, argument",
    [({"lines_per_file": -1}, None), ({"lines_per_file": 2**64}, None), ({"lines_per_file": 1.5}, "lines_per_file"),
     ({"compression": None}, "compression")],
)
def test_argument_errors(arguments, argument):
    with pytest.raises((TypeError, OverflowError)) as caught:
        JsonlInterface(**arguments)
    if argument:
        assert argument in str(caught.value)


def test_dispatch_record_and_detection(boundary, tmp_path):
    interface = boundary.JsonlInterface(data=RECORDS, compression="zstd", lines_per_file=5)
    back = boundary.data_dispatch_roundtrip(interface)
    assert type(back) is boundary.JsonlInterface and back is not interface
    assert (back.compression, back.lines_per_file, back.has_source) == ("zstd", 5, True)
    assert boundary.data_interface_record(back) == {
        "kind": "Jsonl", "meta": {"compression": "Zstd", "lines_per_file": 5}}
    for name, compression in [("a.jsonl", "none"), ("a.JSONL.GZ", "gzip"), ("a.jsonl.zst", "zstd")]:
        assert boundary.data_detect_kind(str(tmp_path / name)) == "Jsonl"
        assert boundary.data_jsonl_compression(name) == compression


def test_load_while_saving_is_refused(tmp_path):
    seen = []

    def records():
        try:
            interface.load(tmp_path)
        except RuntimeError as error:
            seen.append(str(error))
        yield {"a": 1}

    interface = JsonlInterface(data=records())
    interface.save(tmp_path)
    assert seen == ["Already borrowed"]
    assert (tmp_path / "data" / "data.jsonl").read_bytes() == b'{"a":1}\n'


@pytest.mark.parametrize("compression", ["gzip", "zstd"])
def test_large_texts_cross_the_codec_buffers(tmp_path, compression):
    # Several hundred KiB of text, far beyond one codec buffer either way.
    records = [{"i": i, "text": f"row {i} " * (i % 17)} for i in range(20000)]
    _, written = save(tmp_path, records, compression)
    assert DECODE[compression](written) == compact(records)
    loaded = JsonlInterface(compression=compression)
    loaded.load(tmp_path)
    loaded.save(tmp_path / "again", None)
    assert (tmp_path / "again" / "data" / ARTIFACTS[compression]).read_bytes() == written
