"""The Anthropic Messages views of velk.prompt: messages and content blocks,
system prompt, tools, thinking and output configuration of a request; the
response and its usage."""

import gc
import json

import pytest

import velk._velk.prompt as prompt
from velk._velk import VelkError
from velk._velk.prompt import ProviderRequest, ProviderResponse

MESSAGES = [
    {"role": "user", "content": [{"type": "text", "text": "hi"},
                                 {"type": "image", "source": {"type": "url", "url": "https://i"}}]},
    {"role": "assistant", "content": [{"type": "thinking", "thinking": "hmm", "signature": "sig"},
                                      {"type": "tool_use", "id": "t1", "name": "look",
                                       "input": {"z": 1, "a": [True, None]}}]},
]


def request(**body):
    body = {"model": "c", "max_tokens": 1, "messages": MESSAGES, **body}
    return ProviderRequest.model_validate_json(
        json.dumps({"provider": "anthropic_message", "body": body})).anthropic()


def mismatch(call):
    with pytest.raises(VelkError) as raised:
        call()
    assert raised.value.code == "VELK_PROMPT_400_PROVIDER_MISMATCH"
    return raised.value.details["expected"], raised.value.details["actual"]


BLOCK_METHODS = [("text", "as_text"), ("tool_use", "as_tool_use_id"), ("tool_use", "as_tool_use_name"),
                 ("tool_use", "as_tool_use_input"), ("thinking", "as_thinking")]


def test_messages_and_their_blocks():
    user, assistant = request().messages
    assert (user.role, repr(user)) == ("user", 'AnthropicMessage(role="user")')
    text, image = user.content
    thinking, tool_use = assistant.content
    assert [block.kind for block in (text, image, thinking, tool_use)] == ["text", "image", "thinking", "tool_use"]
    assert repr(tool_use) == 'AnthropicContentBlock(kind="tool_use")'
    assert (text.as_text(), thinking.as_thinking()) == ("hi", "hmm")
    assert (tool_use.as_tool_use_id(), tool_use.as_tool_use_name()) == ("t1", "look")
    assert list(tool_use.as_tool_use_input().items()) == [("z", 1), ("a", [True, None])]
    for block in (text, image, thinking, tool_use):
        for expected, method in BLOCK_METHODS:
            if expected != block.kind:
                assert mismatch(getattr(block, method)) == (expected, block.kind)


def test_a_block_outlives_the_request():
    view = request()
    block = view.messages[0].content[0]
    del view
    gc.collect()
    assert block.as_text() == "hi"


def test_system_as_text_and_as_blocks():
    assert request().system is None
    system = request(system="be brief").system
    assert (system.kind, system.as_text(), repr(system)) == ("text", "be brief", 'AnthropicSystem(kind="text")')
    with pytest.raises(VelkError) as raised:
        system.as_blocks()
    assert str(raised.value) == "variant is 'text', not 'blocks'"
    blocks = request(system=[{"type": "text", "text": "a"},
                             {"type": "text", "text": "b", "cache_control": {"type": "ephemeral", "ttl": "1h"}}]).system
    assert blocks.kind == "blocks" and mismatch(blocks.as_text) == ("text", "blocks")
    first, second = blocks.as_blocks()
    assert [(b.kind, b.as_text(), repr(b)) for b in (first, second)] == [
        ("text", "a", "AnthropicSystemBlock"), ("text", "b", "AnthropicSystemBlock")]
    assert first.cache_control is None
    control = second.cache_control
    assert (control.kind, control.ttl, repr(control)) == ("ephemeral", "1h", 'AnthropicCacheControl(kind="ephemeral")')
    assert request(system=[]).system.as_blocks() == []


def test_tools():
    assert request().tools == []
    plain, computer = request(tools=[
        {"name": "f", "input_schema": {"type": "object", "b": 1}},
        {"name": "c", "description": "d", "input_schema": None, "type": "computer_20250124",
         "display_width_px": 4294967295, "display_height_px": 2, "display_number": 0}]).tools
    assert (plain.name, plain.description, plain.kind, repr(plain)) == ("f", None, None, 'AnthropicTool(name="f")')
    assert list(plain.input_schema.items()) == [("type", "object"), ("b", 1)]
    assert (plain.display_width_px, plain.display_height_px, plain.display_number) == (None, None, None)
    assert (computer.description, computer.input_schema, computer.kind) == ("d", None, "computer_20250124")
    assert (computer.display_width_px, computer.display_height_px, computer.display_number) == (4294967295, 2, 0)


def test_thinking_and_output_config():
    view = request(thinking={"type": "enabled", "budget_tokens": 1024},
                   output_config={"format": {"type": "json_schema", "schema": {"type": "object"}}})
    thinking = view.settings.thinking
    assert (thinking.kind, thinking.budget_tokens, repr(thinking)) == ("enabled", 1024, "AnthropicThinkingConfig")
    assert request(thinking={"type": "disabled"}).settings.thinking.budget_tokens is None
    config = view.output_config
    assert (config.format_kind, config.schema, repr(config)) == (
        "json_schema", {"type": "object"}, "AnthropicOutputConfig")
    assert request().output_config is None and request().settings.thinking is None


RESPONSE = {"id": "m1", "type": "message", "role": "assistant", "model": 'cl"aude', "content": [],
            "stop_reason": "pause_turn", "stop_sequence": None,
            "usage": {"input_tokens": 3, "output_tokens": 18446744073709551615,
                      "cache_creation_input_tokens": 1, "cache_read_input_tokens": 2}}


def test_response_and_usage():
    response = ProviderResponse.model_validate_json(json.dumps(RESPONSE))
    view = response.anthropic()
    del response
    gc.collect()
    assert (view.id, view.response_type, view.role, view.model, view.stop_reason, view.stop_sequence) == (
        "m1", "message", "assistant", 'cl"aude', "pause_turn", None)
    assert repr(view) == 'AnthropicMessagesResponse(id="m1", model="cl\\"aude")'
    first, second = view.usage, view.usage
    assert first is not second and repr(first) == "AnthropicUsage"
    counts = [(u.input_tokens, u.output_tokens, u.cache_creation_input_tokens, u.cache_read_input_tokens)
              for u in (first, second)]
    assert counts == [(3, 2**64 - 1, 1, 2)] * 2
    bare = dict(RESPONSE, stop_reason=None)
    assert ProviderResponse.model_validate_json(json.dumps(bare)).anthropic().stop_reason is None


@pytest.mark.parametrize("name, doc", [
    ("AnthropicMessage", "One entry of an Anthropic Messages request's `messages`."),
    ("AnthropicContentBlock", "One content block of an Anthropic message."),
    ("AnthropicMessagesResponse", "Read-only view of an Anthropic Messages response."),
    ("AnthropicUsage", "The `usage` object of an Anthropic Messages response."),
    ("AnthropicSystem", None), ("AnthropicSystemBlock", None), ("AnthropicCacheControl", None),
    ("AnthropicTool", None), ("AnthropicThinkingConfig", None), ("AnthropicOutputConfig", None),
    ("AnthropicImageSource", None), ("AnthropicDocumentSource", None), ("AnthropicCitationV1", None),
    ("AnthropicToolResultContent", None),
])
def test_classes_and_their_docs(name, doc):
    cls = getattr(prompt, name)
    assert cls.__module__ == "velk.prompt" and cls.__doc__ == doc
    with pytest.raises(TypeError):
        cls()
