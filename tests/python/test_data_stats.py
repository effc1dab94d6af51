"""DataStats of velk.data and the statistics of a written artifact file,
checked against os.stat and hashlib."""

import hashlib
import os

import pytest

from velk.data import DataStats


def test_counts_not_taken_are_left_out():
    stats = DataStats(10, "ab")
    assert (stats.row_count, stats.col_count, stats.byte_count, stats.sha256) == (None, None, 10, "ab")
    assert stats.to_dict() == {"byte_count": 10, "sha256": "ab"}


def test_zero_counts_are_counts():
    stats = DataStats(byte_count=0, sha256="", row_count=5, col_count=0)
    assert list(stats.to_dict().items()) == [("row_count", 5), ("col_count", 0), ("byte_count", 0), ("sha256", "")]


@pytest.mark.parametrize(
    "arguments, exception, text",
    [
        ({"byte_count": -1, "sha256": "x"}, OverflowError, ""),
        ({"byte_count": 1, "sha256": "x", "col_count": 4294967296}, OverflowError, "number too large to fit in target type"),
        ({"byte_count": 1, "sha256": "x", "col_count": -1}, OverflowError, "number too small to fit in target type"),
        ({"byte_count": 1, "sha256": 5}, TypeError, "argument 'sha256'"),
        ({"byte_count": "1", "sha256": "x"}, TypeError, "argument 'byte_count'"),
        ({"byte_count": 1, "sha256": "x", "row_count": -2}, OverflowError, ""),
    ],
)
def test_constructor_refusals(arguments, exception, text):
    with pytest.raises(exception) as caught:
        DataStats(**arguments)
    assert text in str(caught.value)


def test_largest_counts_are_kept():
    stats = DataStats(2**64 - 1, "x", row_count=2**64 - 1, col_count=4294967295)
    assert (stats.byte_count, stats.row_count, stats.col_count) == (2**64 - 1, 2**64 - 1, 4294967295)


def test_properties_are_documented_and_read_only():
    assert DataStats.byte_count.__doc__ == "Number of artifact bytes written."
    assert DataStats.sha256.__doc__ == "Hex SHA-256 digest of the artifact bytes."
    assert DataStats.__text_signature__ == "(byte_count, sha256, row_count=None, col_count=None)"
    with pytest.raises(AttributeError):
        DataStats(1, "x").byte_count = 2


@pytest.mark.parametrize("size", [0, 1, 8191, 8192, (1 << 20) + 3, 3 * (1 << 20)])
def test_file_statistics_match_os_stat_and_hashlib(boundary, tmp_path, size):
    path = tmp_path / "artifact.bin"
    path.write_bytes(os.urandom(size))
    stats = boundary.data_stats_for_file(path, 3)
    assert stats.byte_count == os.stat(path).st_size == size
    assert stats.sha256 == hashlib.sha256(path.read_bytes()).hexdigest()
    assert (stats.row_count, stats.col_count) == (None, 3)


def test_file_statistics_saturate_the_column_count(boundary, tmp_path):
    path = tmp_path / "a"
    path.write_bytes(b"x")
    assert boundary.data_stats_for_file(path, 2**40).col_count == 4294967295


def test_file_statistics_follow_links_and_refuse_what_is_no_file(boundary, tmp_path):
    target = tmp_path / "target"
    target.write_bytes(b"abc")
    link = tmp_path / "link"
    link.symlink_to(target)
    assert boundary.data_stats_for_file(link, 0).byte_count == 3
    for path in (tmp_path, tmp_path / "missing"):
        with pytest.raises(boundary.VelkError) as caught:
            boundary.data_stats_for_file(path, 0)
        assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "local IO failed")
        assert caught.value.details == {"source": f"local path is not a file: {path}"}


def test_the_artifact_card_example_states_its_file(tmp_path):
    import hashlib
    import pathlib

    import yaml

    from velk.data import JsonlInterface

    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "artifact-card"
    stats = yaml.safe_load((example / "customers-sample.yml").read_text())["spec"]["stats"]
    payload = (example / "customers-sample.jsonl").read_bytes()
    saved = JsonlInterface(data=str(example / "customers-sample.jsonl")).save(tmp_path)
    copied = next((tmp_path / "data").rglob("*.jsonl"))
    assert copied.read_bytes() == payload
    assert (saved.byte_count, saved.sha256) == (stats["byte_count"], stats["sha256"])
    assert stats["sha256"] == hashlib.sha256(payload).hexdigest()
    assert (stats["row_count"], stats["col_count"]) == (len(payload.splitlines()), saved.col_count)
