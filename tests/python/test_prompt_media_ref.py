"""MediaRef: constructors, the eager path read and its refusals."""

import base64
import os
import pathlib

import pytest

from prompt_support import raised
from velk.prompt import MediaRef

LIMIT = 20971520


@pytest.mark.parametrize("make, kind, source_type", [
    (lambda: MediaRef.image_url("not a url"), "image", "url"),
    (lambda: MediaRef.image_url("u", mime_type=None), "image", "url"),
    (lambda: MediaRef.image_bytes("image/png", b""), "image", "base64"),
    (lambda: MediaRef.image_base64("", "not base64"), "image", "base64"),
    (lambda: MediaRef.image_file("file-1"), "image", "file"),
    (lambda: MediaRef.document_url("u", mime_type="application/pdf"), "document", "url"),
    (lambda: MediaRef.document_bytes("application/pdf", b"%PDF"), "document", "base64"),
    (lambda: MediaRef.document_base64("text/plain", "aGk="), "document", "base64"),
    (lambda: MediaRef.document_file("gs://b/f.pdf", mime_type="application/pdf"), "document", "file"),
])
def test_constructors(make, kind, source_type):
    media = make()
    assert (media.kind, media.source_type) == (kind, source_type)
    assert repr(media) == f"MediaRef(kind={kind}, source_type={source_type})"


def test_bytes_are_padded_standard_base64_when_bound(tmp_path):
    from velk.prompt import Prompt

    prompt = Prompt.anthropic("c").user([{"type": "text", "text": "${media:doc}"}])
    data = bytes(range(250))
    bound = prompt.bind_media("doc", MediaRef.document_bytes("application/pdf", data))
    assert bound.message["content"][0]["source"]["data"] == base64.b64encode(data).decode()


def test_argument_types():
    with pytest.raises(TypeError, match="data"):
        MediaRef.document_bytes("application/pdf", bytearray(b"x"))
    with pytest.raises(TypeError, match="path"):
        MediaRef.image_path(b"/tmp/a.png")
    with pytest.raises(TypeError, match="url"):
        MediaRef.image_url(1)
    with pytest.raises(TypeError):
        MediaRef.image_url("u", "image/png")
    with pytest.raises(TypeError):
        MediaRef()
    with pytest.raises(TypeError):
        type("Sub", (MediaRef,), {})


@pytest.mark.parametrize("name, reader, media_type", [
    ("photo.PNG", MediaRef.image_path, "image/png"),
    ("photo.JpEg", MediaRef.image_path, "image/jpeg"),
    ("report.tar.json", MediaRef.document_path, "application/json"),
    ("notes.md", MediaRef.document_path, "text/markdown"),
])
def test_path_reads_by_extension(tmp_path, name, reader, media_type):
    from velk.prompt import Prompt

    path = tmp_path / name
    path.write_bytes(b"\x89PNG data")
    media = reader(path)
    assert media.source_type == "base64"
    placeholder = [{"type": "text", "text": "${media:m}"}]
    if media.kind == "image":
        bound = Prompt.anthropic("c").user(placeholder).bind_media("m", media)
        assert bound.message["content"][0]["source"] == {
            "type": "base64", "media_type": media_type, "data": base64.b64encode(b"\x89PNG data").decode()}
    else:
        bound = Prompt.gemini("g").user([{"text": "${media:m}"}]).bind_media("m", media)
        assert bound.message["parts"][0] == {
            "inline_data": {"mime_type": media_type, "data": base64.b64encode(b"\x89PNG data").decode()}}


@pytest.mark.parametrize("name, reader, kind", [
    (".png", MediaRef.image_path, "Image"),
    ("photo.", MediaRef.image_path, "Image"),
    ("photo", MediaRef.image_path, "Image"),
    ("doc.pdf", MediaRef.image_path, "Image"),
    ("photo.png", MediaRef.document_path, "Document"),
])
def test_unrecognised_extensions(tmp_path, name, reader, kind):
    path = tmp_path / name
    path.write_bytes(b"x")
    assert raised(reader, str(path)) == (
        "VELK_PROMPT_400_MEDIA_INVALID_EXTENSION", f"media file {path} has unrecognized extension for kind {kind}",
        {"path": str(path), "kind": kind})


def test_size_limit(tmp_path):
    exact = tmp_path / "exact.png"
    with open(exact, "wb") as handle:
        handle.truncate(LIMIT)
    assert MediaRef.image_path(exact).source_type == "base64"
    over = tmp_path / "over.bin"
    with open(over, "wb") as handle:
        handle.truncate(LIMIT + 1)
    assert raised(MediaRef.image_path, str(over)) == (
        "VELK_PROMPT_400_MEDIA_TOO_LARGE", f"media file {over} is {LIMIT + 1} bytes; exceeds limit of {LIMIT}",
        {"path": str(over), "size": LIMIT + 1, "limit": LIMIT})


def test_links_directories_and_missing_files(tmp_path):
    target = tmp_path / "real.png"
    target.write_bytes(b"x")
    link = tmp_path / "link.png"
    os.symlink(target, link)
    folder = tmp_path / "folder.png"
    folder.mkdir()
    for path in (link, folder):
        assert raised(MediaRef.image_path, str(path)) == (
            "VELK_PROMPT_400_MEDIA_NOT_REGULAR_FILE", f"media path {path} is not a regular file", {"path": str(path)})
    missing = tmp_path / "missing.png"
    source = f"{missing}: No such file or directory (os error 2)"
    assert raised(MediaRef.image_path, pathlib.PurePath(missing)) == (
        "VELK_PROMPT_500_MEDIA_IO", "media io error: " + source, {"source": source})
