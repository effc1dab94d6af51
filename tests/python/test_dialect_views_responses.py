"""The OpenAI Responses views of velk.prompt: tool choice and its variants,
tools, text format and input items of a request; the response and its token
usage."""

import gc
import json

import pytest

import velk._velk.prompt as prompt
from velk._velk import VelkError
from velk._velk.prompt import ProviderRequest, ProviderResponse


def request(**body):
    body = {"model": "o4", "input": "hello", **body}
    return ProviderRequest.model_validate_json(
        json.dumps({"provider": "open_ai_responses", "body": body})).openai_responses()


def mismatch(call):
    with pytest.raises(VelkError) as raised:
        call()
    assert raised.value.code == "VELK_PROMPT_400_PROVIDER_MISMATCH"
    return raised.value.details["expected"], raised.value.details["actual"]


CHOICE_METHODS = [("mode", "as_mode"), ("allowed", "as_allowed"), ("hosted", "as_hosted"),
                  ("function", "as_function_choice"), ("mcp", "as_mcp"), ("custom", "as_custom_choice"),
                  ("apply_patch", "as_apply_patch"), ("shell", "as_shell")]

CHOICES = [
    ("required", "mode"),
    ({"type": "allowed_tools", "mode": "required", "tools": [{"type": "function", "name": "f"}]}, "allowed"),
    ({"type": "computer_use_preview"}, "hosted"),
    ({"type": "function", "name": "f"}, "function"),
    ({"type": "mcp", "server_label": "srv"}, "mcp"),
    ({"type": "custom", "name": "c"}, "custom"),
    ({"type": "apply_patch"}, "apply_patch"),
    ({"type": "shell"}, "shell"),
]


@pytest.mark.parametrize("tool_choice, kind", CHOICES)
def test_tool_choice_gives_its_variant_and_refuses_the_others(tool_choice, kind):
    choice = request(tool_choice=tool_choice).tool_choice
    assert choice.kind == kind and repr(choice) == f'OpenAiResponsesToolChoice(kind="{kind}")'
    for other_kind, method in CHOICE_METHODS:
        if other_kind != kind:
            assert mismatch(getattr(choice, method)) == (other_kind, kind)


@pytest.mark.parametrize("tool_choice, method, fields, text", [
    ("required", "as_mode", None, None),
    ({"type": "allowed_tools", "mode": "required", "tools": []}, "as_allowed",
     {"kind": "allowed_tools", "mode": "required"}, "OpenAiResponsesAllowedToolsChoice"),
    ({"type": "computer_use_preview"}, "as_hosted", {"kind": "computer_use_preview"},
     'OpenAiResponsesHostedToolChoice(kind="computer_use_preview")'),
    ({"type": "function", "name": 'f"n'}, "as_function_choice", {"kind": "function", "name": 'f"n'},
     'OpenAiResponsesFunctionToolChoice(name="f\\"n")'),
    ({"type": "mcp", "server_label": "srv"}, "as_mcp", {"kind": "mcp", "server_label": "srv", "name": None},
     "OpenAiResponsesMcpToolChoice"),
    ({"type": "mcp", "server_label": "srv", "name": "t"}, "as_mcp", {"name": "t"}, "OpenAiResponsesMcpToolChoice"),
    ({"type": "custom", "name": "c"}, "as_custom_choice", {"kind": "custom", "name": "c"},
     'OpenAiResponsesCustomToolChoice(name="c")'),
    ({"type": "apply_patch"}, "as_apply_patch", {"kind": "apply_patch"}, "OpenAiResponsesApplyPatchToolChoice"),
    ({"type": "shell"}, "as_shell", {"kind": "shell"}, "OpenAiResponsesShellToolChoice"),
])
def test_tool_choice_variant_views(tool_choice, method, fields, text):
    value = getattr(request(tool_choice=tool_choice).tool_choice, method)()
    if fields is None:
        assert value == "required"
        return
    assert {name: getattr(value, name) for name in fields} == fields
    assert repr(value) == text


TOOLS = [{"type": "function", "name": "f"}, {"type": "web_search_preview"},
         {"type": "file_search", "vector_store_ids": []}, {"type": "code_interpreter"},
         {"type": "image_generation"}, {"type": "mcp", "server_label": "srv", "server_url": "https://m"},
         {"type": "custom", "name": "c"}]
TOOL_METHODS = [("function", "as_function_name", "f"), ("mcp", "as_mcp_server_label", "srv"),
                ("custom", "as_custom_name", "c")]


def test_tools_show_their_kind_and_names():
    tools = request(tools=TOOLS).tools
    assert [tool.kind for tool in tools] == ["function", "web_search_preview", "file_search", "code_interpreter",
                                             "image_generation", "mcp", "custom"]
    assert repr(tools[1]) == 'OpenAiResponsesTool(kind="web_search_preview")'
    by_kind = {tool.kind: tool for tool in tools}
    for kind, method, value in TOOL_METHODS:
        assert getattr(by_kind[kind], method)() == value
        for other_kind, other, _ in TOOL_METHODS:
            if other_kind != kind:
                assert mismatch(getattr(by_kind[kind], other)) == (other_kind, kind)
    assert request().tools == [] and request().tool_choice is None and request().text is None


@pytest.mark.parametrize("text, kind", [
    ({}, None),
    ({"format": {"type": "text"}}, "text"),
    ({"format": {"type": "json_object"}}, "json_object"),
    ({"format": {"type": "json_schema", "name": "s", "schema": {"type": "object"}}}, "json_schema"),
])
def test_text_format_kind(text, kind):
    view = request(text=text).text
    assert view.format_kind == kind and repr(view) == "OpenAiResponsesText"


def test_text_shorthand_input_is_one_user_message_that_outlives_the_request():
    view = request()
    [item] = view.input
    del view
    gc.collect()
    assert (item.kind, item.as_message_role(), repr(item)) == ("message", "user", 'OpenAiResponseItem(kind="message")')
    assert mismatch(item.as_function_call_arguments) == ("function_call", "message")


ITEMS = [
    {"type": "function_call", "call_id": "c", "name": "f", "arguments": "{\"a\": 1 }"},
    {"type": "function_call_output", "call_id": "c", "output": "as sent "},
    {"type": "function_call_output", "call_id": "c",
     "output": [{"type": "output_text", "text": "A"}, {"type": "input_image", "image_url": "u"},
                {"type": "input_text", "text": "B"}]},
    {"type": "function_call_output", "call_id": "c", "output": []},
]


def test_function_call_items_and_their_output():
    call, text_output, parts_output, empty_output = request(input=ITEMS).input
    assert (call.kind, call.as_function_call_name(), call.as_function_call_arguments()) == (
        "function_call", "f", '{"a": 1 }')
    assert mismatch(call.as_function_call_output) == ("function_call_output", "function_call")
    assert text_output.as_function_call_output() == "as sent "
    assert parts_output.as_function_call_output() == "AB" == parts_output.as_function_call_output()
    assert empty_output.as_function_call_output() == ""
    assert mismatch(empty_output.as_message_role) == ("message", "function_call_output")


def test_item_docs():
    cls = prompt.OpenAiResponseItem
    assert cls.__doc__.startswith("Python projection of one `OpenAI` Responses input item.\n\nOwns a copy")
    assert cls.as_function_call_output.__text_signature__ == "($self)"
    assert cls.as_function_call_output.__doc__.startswith(
        "Returns a `function_call_output` item's result as text.\n\nA text result is returned as sent.")
    assert cls.as_message_role.__doc__ is None
    for name in ("OpenAiResponseContentPart", "OpenAiResponsesGrammar"):
        with pytest.raises(TypeError):
            getattr(prompt, name)()


RESPONSE = {"id": "r1", "object": "response", "model": "o4", "status": "incomplete", "created_at": 18446744073709551615,
            "output": [], "previous_response_id": "r0",
            "usage": {"input_tokens": 3, "output_tokens": 4, "total_tokens": 7,
                      "output_tokens_details": {"reasoning_tokens": 2}}}


def test_response_and_usage():
    response = ProviderResponse.model_validate_json(json.dumps(RESPONSE))
    view = response.openai_responses()
    del response
    gc.collect()
    assert (view.id, view.object, view.model, view.status, view.created_at, view.previous_response_id) == (
        "r1", "response", "o4", "incomplete", 2**64 - 1, "r0")
    assert repr(view) == 'OpenAiResponsesResponse(id="r1", model="o4")'
    usage = view.usage
    assert (usage.input_tokens, usage.output_tokens, usage.total_tokens, repr(usage)) == (
        3, 4, 7, "OpenAiResponsesUsage")
    assert usage.input_tokens_details is None
    details = usage.output_tokens_details
    assert (details.reasoning_tokens, repr(details)) == (2, "OpenAiResponsesOutputTokensDetails")
    assert prompt.OpenAiResponsesResponse.usage.__doc__ == "The token `usage`, or `None` when omitted."


def test_response_without_usage_and_cached_tokens():
    bare = dict(RESPONSE, usage=None)
    del bare["usage"], bare["previous_response_id"]
    view = ProviderResponse.model_validate_json(json.dumps(bare)).openai_responses()
    assert (view.usage, view.previous_response_id) == (None, None)
    cached = dict(RESPONSE, usage={"input_tokens": 1, "output_tokens": 0, "total_tokens": 1,
                                   "input_tokens_details": {"cached_tokens": 1}})
    details = ProviderResponse.model_validate_json(json.dumps(cached)).openai_responses().usage.input_tokens_details
    assert (details.cached_tokens, repr(details)) == (1, "OpenAiResponsesInputTokensDetails")
