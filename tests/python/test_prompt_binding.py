"""Binding text variables and media into prompts."""

import pytest

from prompt_support import body, raised
from velk.prompt import MediaRef, Prompt

NOTHING = "must provide either (name, value) or keyword arguments for binding"


def test_bind_replaces_both_placeholder_forms_on_a_copy():
    prompt = Prompt.openai_chat("m", messages=["Hi ${name}, or {{name}}"])
    bound = prompt.bind("name", "Ada")
    assert bound.messages[0]["content"] == "Hi Ada, or Ada"
    assert bound.variables == []
    assert prompt.variables == ["name"]


@pytest.mark.parametrize("args, kwargs", [(("name",), {}), ((), {"value": 1}), (("name", None), {})])
def test_bind_needs_a_pair_or_keywords(args, kwargs):
    prompt = Prompt.openai_chat("m", messages=["${name}"])
    assert raised(prompt.bind, *args, **kwargs) == (
        "VELK_PROMPT_400_INVALID", "prompt validation failed: " + NOTHING, {"field": "prompt", "source": NOTHING})


def test_keyword_values_become_their_str():
    prompt = Prompt.openai_chat("m", messages=["${count} ${flag} ${other} ${yes}"])
    bound = prompt.bind("name", None, count=3, flag=None, other=1, yes=True)
    assert bound.messages[0]["content"] == "3 None 1 True"


def test_pair_applies_before_keywords():
    prompt = Prompt.openai_chat("m", messages=["${x}"])
    assert prompt.bind("x", "${y}!", y="why").messages[0]["content"] == "why!"


def test_undeclared_names_change_nothing_but_drop_the_authored_form():
    prompt = Prompt.model_validate_json('{"provider": "openai", "model": "m", "messages": [{"role": "user", "content": "hi"}]}')
    assert "messages" in prompt.model_dump()
    bound = prompt.bind(unknown="x")
    assert bound.messages == prompt.messages
    assert "body" in bound.model_dump()


def test_bind_mut_in_place_and_unchanged_on_failure():
    prompt = Prompt.openai_chat("m", messages=["${a}"])
    assert prompt.bind_mut(a="1") is None
    assert prompt.messages[0]["content"] == "1" and prompt.variables == []
    with pytest.raises(Exception):
        prompt.bind_mut()
    assert prompt.messages[0]["content"] == "1"


def test_bind_refuses_a_non_text_name():
    with pytest.raises(TypeError, match="name"):
        Prompt.openai_chat("m").bind(1, "x")


def test_str_failure_is_converted():
    class Bad:
        def __str__(self):
            raise ValueError("no text")

    code, message, _ = raised(Prompt.openai_chat("m", messages=["${a}"]).bind, a=Bad())
    assert "no text" in message


def media_prompt(build=Prompt.openai_chat, model="gpt-4o"):
    return build(model).user([{"type": "text", "text": "look"}, {"type": "text", "text": "${media:photo}"}]) \
        if build is Prompt.openai_chat else build(model)


def test_bind_media_puts_the_native_part_in_place():
    prompt = media_prompt()
    assert prompt.media_variables == ["photo"]
    bound = prompt.bind_media("photo", MediaRef.image_url("https://example.com/a.png"))
    assert bound.message["content"][1] == {"type": "image_url", "image_url": {"url": "https://example.com/a.png"}}
    assert bound.media_variables == []
    assert prompt.media_variables == ["photo"]
    anthropic = Prompt.anthropic("claude").user([{"type": "text", "text": "${media:doc}"}])
    anthropic.bind_media_mut("doc", MediaRef.document_base64("application/pdf", "JVBERg=="))
    assert anthropic.message["content"][0] == {
        "type": "document", "source": {"type": "base64", "media_type": "application/pdf", "data": "JVBERg=="}}


def test_bind_media_refusals():
    prompt = media_prompt()
    assert raised(prompt.bind_media, "other", MediaRef.image_url("https://x/a.png"))[1] == (
        "media placeholder not found: other")
    code, message, _ = raised(prompt.bind_media, "photo", MediaRef.image_base64("image/tiff", "AAAA"))
    assert message.startswith("invalid media type: ")
    with pytest.raises(TypeError, match="media"):
        prompt.bind_media("photo", {"type": "image_url"})
    gemini = Prompt.gemini("g").user([{"text": "${media:photo}"}])
    assert "mime_type" in raised(gemini.bind_media, "photo", MediaRef.image_url("gs://b/a.png"))[1]


def test_in_place_binding_holds_the_exclusive_borrow():
    prompt = media_prompt()

    class Sneaky:
        def __str__(self):
            return repr(prompt)

    assert "Already mutably borrowed" in raised(prompt.bind_mut, a=Sneaky())[1]


def test_authored_media_slots_hold_until_the_prompt_is_rebuilt():
    import json

    authored = Prompt.model_validate_json(json.dumps({"provider": "openai", "model": "gpt-4o", "messages": [
        {"role": "user", "content": [{"type": "text", "text": "see"}, {"type": "image", "source": "${media:photo}"}]}]}))
    assert authored.media_variables == ["photo"]
    document = MediaRef.document_file("file-1")
    code, message, _ = raised(authored.bind_media, "photo", document)
    assert (code, message) == (
        "VELK_PROMPT_400_INVALID_MEDIA_TYPE", "invalid media type: media `photo` is declared as Image but was bound as Document")
    rebuilt = authored.user("more")
    assert rebuilt.media_variables == ["photo"]
    assert rebuilt.bind_media("photo", document).messages[0]["content"][1] == {"type": "file", "file": {"file_id": "file-1"}}
    assert "messages" in authored.model_dump() and "body" in rebuilt.model_dump()
