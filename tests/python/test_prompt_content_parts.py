"""The native content-part helpers of Prompt."""

import pytest

from prompt_support import raised
from velk.prompt import Prompt


def test_parts_and_their_member_order():
    assert Prompt.openai_image_url("u") == {"type": "image_url", "image_url": {"url": "u"}}
    assert list(Prompt.openai_image_url("u", "low")["image_url"]) == ["url", "detail"]
    assert Prompt.openai_audio("d", "wav") == {"type": "input_audio", "input_audio": {"data": "d", "format": "wav"}}
    assert Prompt.openai_file_id("f") == {"type": "file", "file": {"file_id": "f"}}
    file_data = Prompt.openai_file_data("data", filename="a.pdf")
    assert list(file_data["file"]) == ["file_data", "filename"]
    assert Prompt.anthropic_image_url("u") == {"type": "image", "source": {"type": "url", "url": "u"}}
    assert Prompt.anthropic_image_base64("image/png", "AA==") == {
        "type": "image", "source": {"type": "base64", "media_type": "image/png", "data": "AA=="}}
    assert Prompt.anthropic_image_file_id("f")["source"] == {"type": "file_id", "file_id": "f"}
    assert Prompt.anthropic_document_file_id("f")["source"]["type"] == "file_id"
    assert list(Prompt.anthropic_document_text("text/plain", "d", title="T")) == ["type", "source", "title"]
    assert list(Prompt.anthropic_document_text("text/plain", "d")) == ["type", "source"]
    assert Prompt.google_inline_data("image/png", "AA==") == {"inline_data": {"mime_type": "image/png", "data": "AA=="}}
    assert Prompt.google_file_data("image/png", "gs://x") == {"file_data": {"mime_type": "image/png", "file_uri": "gs://x"}}


@pytest.mark.parametrize("short, long, args", [
    (Prompt.document_text, Prompt.anthropic_document_text, ("text/plain", "d", "t")),
    (Prompt.image_base64, Prompt.anthropic_image_base64, ("image/png", "AA==")),
    (Prompt.file_uri, Prompt.google_file_data, ("image/png", "gs://x")),
    (Prompt.file_id, Prompt.openai_file_id, ("f",)),
])
def test_short_names_equal_their_twins(short, long, args):
    assert list(short(*args).items()) == list(long(*args).items())


def test_image_url_by_provider():
    assert Prompt.image_url("u") == Prompt.openai_image_url("u")
    assert Prompt.image_url("u", detail="high", provider="anthropic") == {
        "type": "image", "source": {"type": "url", "url": "u"}}
    assert raised(Prompt.image_url, "u", provider="google") == (
        "VELK_PROMPT_400_PROVIDER_MISMATCH", "role helper image_url is unsupported for provider request google",
        {"provider": "google", "role": "image_url"})
    assert raised(Prompt.image_url, "u", provider="gemini") == (
        "VELK_PROMPT_400_PROVIDER_MISMATCH", "unsupported provider value: gemini", {"provider": "gemini"})
    with pytest.raises(TypeError):
        Prompt.image_url("u", None, "openai")
    with pytest.raises(TypeError, match="provider"):
        Prompt.image_url("u", provider=None)


def test_a_part_goes_back_into_a_turn():
    part = Prompt.openai_image_url("https://example.com/a.png")
    assert Prompt.openai_chat("m").user(part).message == {"role": "user", "content": [part]}
