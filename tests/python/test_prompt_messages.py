"""Message appending and the message builders of Prompt."""

import pytest

from prompt_support import body, raised
from velk.prompt import Prompt, VelkError

TEXT_BLOCK = {"type": "text", "text": "hello"}


def test_constructor_messages_forms():
    assert Prompt("one", "gpt-4o", provider="openai").messages == [{"role": "user", "content": "one"}]
    assert [m["content"] for m in Prompt(["a", "b"], "gpt-4o", provider="openai").messages] == ["a", "b"]
    assert Prompt((), "gpt-4o", provider="openai").messages == []


def test_structured_turns_per_dialect():
    anthropic = Prompt([TEXT_BLOCK], "claude", provider="anthropic")
    assert anthropic.messages == [{"role": "user", "content": [TEXT_BLOCK]}]
    two_blocks = Prompt("x", "claude", provider="anthropic").user([TEXT_BLOCK, TEXT_BLOCK])
    assert two_blocks.message == {"role": "user", "content": [TEXT_BLOCK, TEXT_BLOCK]}
    chat = Prompt.openai_chat("m").user({"type": "text", "text": "hi"})
    assert chat.message == {"role": "user", "content": [{"type": "text", "text": "hi"}]}
    assert Prompt.openai_chat("m").user("hi").message == {"role": "user", "content": "hi"}
    gemini = Prompt.gemini("g").assistant("answer")
    assert gemini.message == {"role": "model", "parts": [{"text": "answer"}]}
    responses = Prompt.openai_responses("m").assistant("a").user("u")
    assert [item["content"][0]["type"] for item in responses.messages] == ["output_text", "input_text"]


@pytest.mark.parametrize("content", [None, 3, {"text": "no type"}, ["str element"]])
def test_contents_the_readers_refuse(content):
    code, message, details = raised(Prompt.openai_chat("m").user, content)
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert set(details) == {"source"}


def test_none_message_for_the_constructor_is_refused():
    assert raised(Prompt, None, "gpt-4o", provider="openai")[1] == "JSON conversion failed"


def test_placeholder_scan_of_text_and_structured_turns():
    prompt = Prompt.openai_chat("m").user("hi ${name}")
    assert prompt.variables == ["name"]
    structured = Prompt.openai_chat("m").user({"type": "text", "text": "{{other}}"})
    assert structured.variables == []
    assert structured.user("x").variables == ["other"]
    media = Prompt.openai_chat("m").user([{"type": "text", "text": "${media:photo}"}])
    assert media.media_variables == ["photo"]


def test_turns_on_request_kinds_without_conversation():
    embeddings = Prompt.openai_chat("m")
    embeddings.request = {"provider": "open_ai_embeddings", "body": {"model": "m", "input": "x"}}
    assert raised(embeddings.user, "hi") == (
        "VELK_PROMPT_400_PROVIDER_MISMATCH", "role helper user is unsupported for provider request openai",
        {"provider": "openai", "role": "user"})
    assert raised(embeddings.system, "s") == (
        "VELK_PROMPT_400_PROVIDER_MISMATCH", "role helper system is unsupported for provider request openai",
        {"provider": "openai", "role": "system"})
    assert raised(embeddings.tool_result, "id", "out")[2] == {"provider": "openai", "role": "tool_result"}
    kuv = Prompt.openai_chat("k")
    kuv.request = {"provider": "kuv_system_one", "body": {"model": "k", "state": "s", "questions": {}}}
    assert raised(kuv.assistant, "x")[1] == "role helper user is unsupported for provider request kuv".replace(
        "user", "assistant")


def test_system_builder_per_dialect():
    chat = Prompt.openai_chat("m", system="first").system("second")
    assert [m["content"] for m in chat.system_messages] == ["second", "first"]
    for build in (Prompt.openai_responses, Prompt.anthropic, Prompt.gemini, Prompt.vertex):
        twice = build("m").system("first").system("second")
        system = str(twice.system_messages)
        assert "first" not in system and "second" in system
    assert Prompt.vertex("g").system("s").system_messages == {"role": "user", "parts": [{"text": "s"}]}
    assert Prompt.anthropic("c").system("s").system_messages == [{"type": "text", "text": "s"}]
    assert Prompt.openai_chat("m").system("hello {{name}}").variables == ["name"]


def test_tool_result_per_dialect():
    assert Prompt.openai_chat("m").tool_result("call_1", "out").message == {
        "role": "tool", "content": "out", "tool_call_id": "call_1"}
    assert Prompt.anthropic("c").tool_result("tu", "out").message == {
        "role": "user", "content": [{"type": "tool_result", "tool_use_id": "tu", "content": "out", "is_error": False}]}
    assert Prompt.anthropic("c").tool_result("tu", "out", True).message["content"][0]["is_error"] is True
    assert Prompt.gemini("g").tool_result("fn", "out").message == {
        "role": "function", "parts": [{"function_response": {"name": "fn", "response": {"content": "out"}}}]}
    shorthand = Prompt.openai_responses("m")
    shorthand.request = {"provider": "open_ai_responses", "body": {"model": "m", "input": "hello"}}
    items = shorthand.tool_result("c1", "out").messages
    assert [item.get("type") for item in items] == ["message", "function_call_output"]
    assert items[1]["call_id"] == "c1" and items[1]["output"] == "out"
    with pytest.raises(TypeError, match="content"):
        Prompt.openai_chat("m").tool_result("id", 1)


def test_builders_copy_and_keep_the_output_class():
    import pydantic

    class Out(pydantic.BaseModel):
        x: int

    prompt = Prompt.openai_chat("m", output=Out)
    grown = prompt.user("hi")
    assert prompt.messages == [] and len(grown.messages) == 1
    assert grown.response_schema_name == "Out"


def test_message_builders_refuse_wrong_types():
    with pytest.raises(TypeError, match="text"):
        Prompt.openai_chat("m").system(1)


def test_a_built_prompt_never_holds_an_invalid_record():
    prompt = Prompt.openai_chat("m", system="ok")
    with pytest.raises(VelkError):
        prompt.system("${media:photo}")
    assert [m["content"] for m in prompt.messages] == ["ok"]
    assert body(prompt)["messages"] == [{"role": "system", "content": "ok"}]


def test_gemini_parts_read_in_both_cases_and_written_in_snake_case():
    camel = Prompt.gemini("g").user([{"inlineData": {"mimeType": "image/png", "data": "AA=="}},
                                     {"fileData": {"mimeType": "application/pdf", "fileUri": "gs://b/f.pdf"}}])
    snake = Prompt.gemini("g").user([{"inline_data": {"mime_type": "image/png", "data": "AA=="}},
                                     {"file_data": {"mime_type": "application/pdf", "file_uri": "gs://b/f.pdf"}}])
    assert camel.message == snake.message == {"role": "user", "parts": [
        {"inline_data": {"mime_type": "image/png", "data": "AA=="}},
        {"file_data": {"mime_type": "application/pdf", "file_uri": "gs://b/f.pdf"}}]}


# Content handed to a builder is read as it was given, so a block's tag must
# be its name; content inside a tool result is always read from a buffered
# copy, where a tag may also be the kind's position.
@pytest.mark.parametrize("content, source", [
    ({"type": 0, "text": "x"}, "invalid type: integer `0`, expected variant identifier"),
    ([TEXT_BLOCK, {"type": 0, "text": "x"}], "invalid type: integer `0`, expected variant identifier"),
    (["text"], 'invalid type: string "text", expected internally tagged enum AnthropicContentBlock'),
    ([["thinking", "t"]], "invalid length 1, expected struct variant AnthropicContentBlock::Thinking with 2 elements"),
    ([{"type": "tool_result", "tool_use_id": "t", "content": [{"type": 7}]}],
     "data did not match any variant of untagged enum AnthropicToolResultContent"),
])
def test_anthropic_builder_refusals_name_the_reader_text(content, source):
    prompt = Prompt.anthropic("c").user("kept")
    assert raised(prompt.assistant, content) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed", {"source": source})
    assert prompt.messages == [{"role": "user", "content": [{"type": "text", "text": "kept"}]}]


def test_builder_content_forms_of_anthropic_and_gemini():
    result = {"type": "tool_result", "tool_use_id": "t", "content": [{"type": 0, "text": "x"}]}
    assert Prompt.anthropic("c").user(result).message["content"] == [
        {"type": "tool_result", "tool_use_id": "t", "content": [{"type": "text", "text": "x"}]}]
    assert Prompt.anthropic("c").user([["text", "x"]]).message["content"] == [
        {"type": "text", "text": "x"}]
    assert Prompt.vertex("g").user({"text": "x", "other": 1}).message == {"role": "user", "parts": [{"text": "x"}]}
    assert raised(Prompt.gemini("g").user, [{"text": "x"}, {"thought": True}])[2] == {
        "source": "data did not match any variant of untagged enum GooglePart"}
