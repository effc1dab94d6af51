"""Local file hashing: size and SHA-256 of a file, and the local file error texts."""

import hashlib
import os
import re

import pytest


@pytest.fixture(scope="module")
def probe(convert_probe):
    return convert_probe


def _expected(content):
    return len(content), hashlib.sha256(content).hexdigest()


@pytest.mark.parametrize(
    "content",
    [b"", b"abc", bytes(range(256)) * 32, os.urandom(8192), os.urandom(8193), os.urandom(3 * 8192 + 17)],
    ids=["empty", "short", "one-buffer-multiple", "exactly-one-buffer", "one-byte-over", "several-buffers"],
)
def test_hash_matches_hashlib(probe, tmp_path, content):
    path = tmp_path / "artifact.bin"
    path.write_bytes(content)
    assert probe.hash_file(str(path)) == _expected(content)


def test_symbolic_link_to_a_file_is_hashed_as_that_file(probe, tmp_path):
    target = tmp_path / "target.txt"
    target.write_bytes(b"linked content")
    link = tmp_path / "link"
    link.symlink_to(target)
    assert probe.hash_file(str(link)) == _expected(b"linked content")


def _local_io_failure(probe, path):
    """The failure of hashing `path`: raised as the local I/O platform error, whose details keep the text of the
    file helper's error."""
    with pytest.raises(Exception) as raised:
        probe.hash_file(str(path))
    error = raised.value
    assert type(error).__name__ == "VelkError"
    assert (error.code, error.message) == ("VELK_SPEC_500_INTERNAL", "local IO failed")
    assert list(error.details) == ["source"]
    return error.details["source"]


def _not_a_file_paths(tmp_path):
    directory = tmp_path / "dir"
    directory.mkdir()
    link_to_directory = tmp_path / "dir-link"
    link_to_directory.symlink_to(directory)
    dangling = tmp_path / "dangling"
    dangling.symlink_to(tmp_path / "nowhere")
    return [directory, link_to_directory, dangling, tmp_path / "missing", "/dev/null"]


def test_paths_that_are_not_regular_files(probe, tmp_path):
    for path in _not_a_file_paths(tmp_path):
        assert _local_io_failure(probe, path) == f"local path is not a file: {path}"


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads files regardless of their mode")
def test_unreadable_file_keeps_the_os_error(probe, tmp_path):
    path = tmp_path / "locked"
    path.write_bytes(b"x")
    path.chmod(0)
    assert _local_io_failure(probe, path) == "Permission denied (os error 13)"


def test_unreadable_content_keeps_the_os_error(probe):
    # A directory opens for reading but every read fails with EISDIR; a
    # process's memory file is a regular file whose first read fails (EIO).
    text = _local_io_failure(probe, "/proc/self/mem")
    number = int(re.fullmatch(r".* \(os error (\d+)\)", text).group(1))
    assert text == f"{os.strerror(number)} (os error {number})"


def test_error_text_forms(probe):
    assert probe.local_file_error_texts() == [
        "No such file or directory (os error 2)",
        "expected value at line 3 column 7",
        "EOF while parsing",
        "IO error for operation on /data/x: Permission denied (os error 13)",
        "Permission denied (os error 13)",
        "File system loop found: /a/b/link points to an ancestor /a",
        "prefix not found",
        "local path does not exist: /x/y",
        "local path is not a file: /x/y",
        "local path is not a file or directory: /x/y",
    ]
