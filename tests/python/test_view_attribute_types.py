"""The types the stubs give the attributes of the provider request and response views hold for the values they
give: every attribute reachable from a few requests and responses of each dialect (and from the zero-argument
`as_*()` methods of their variants) is read and checked against its type in `_typed_signatures()`."""

import ast
import importlib
import json
import re

import pytest

import velk._velk as native
from velk._velk import VelkError
from velk._velk.prompt import ProviderRequest, ProviderResponse

SIGNATURES = native._typed_signatures()


def _split_top_level(text, separator):
    parts, depth, start = [], 0, 0
    for index, char in enumerate(text):
        depth += {"[": 1, "]": -1}.get(char, 0)
        if depth == 0 and text.startswith(separator, index):
            parts.append(text[start:index].strip())
            start = index + len(separator)
    return parts + [text[start:].strip()]


def _is_json(value):
    if value is None or isinstance(value, (bool, int, float, str)):
        return True
    if isinstance(value, list):
        return all(_is_json(item) for item in value)
    return isinstance(value, dict) and all(isinstance(key, str) and _is_json(item) for key, item in value.items())


def holds(value, annotation):
    """Whether `value` is of the stub type written `annotation`."""
    alternatives = _split_top_level(annotation, "|")
    if len(alternatives) > 1:
        return any(holds(value, alternative) for alternative in alternatives)
    generic = re.fullmatch(r"(\w+)\[(.*)\]", annotation)
    if generic:
        outer, arguments = generic[1], _split_top_level(generic[2], ",")
        if outer == "list":
            return isinstance(value, list) and all(holds(item, arguments[0]) for item in value)
        if outer == "dict":
            return isinstance(value, dict) and all(holds(key, arguments[0]) and holds(item, arguments[1])
                                                   for key, item in value.items())
        if outer == "Literal":
            return any(type(value) is type(choice) and value == choice for choice in ast.literal_eval(f"[{generic[2]}]"))
        if outer == "tuple" and arguments[1:] == ["..."]:
            return isinstance(value, tuple) and all(holds(item, arguments[0]) for item in value)
        raise AssertionError(f"no check for {annotation}")
    simple = {"None": value is None, "str": isinstance(value, str), "bool": isinstance(value, bool),
              "int": isinstance(value, int) and not isinstance(value, bool),
              "float": isinstance(value, float), "JsonValue": _is_json(value),
              "JsonObject": isinstance(value, dict) and _is_json(value)}
    if annotation in simple:
        return simple[annotation]
    module, _, name = annotation.rpartition(".")
    assert module.startswith("velk."), f"no check for {annotation}"
    return isinstance(value, getattr(importlib.import_module(module), name))


def _velk_objects(value):
    if isinstance(value, (list, tuple)):
        return [found for item in value for found in _velk_objects(item)]
    return [value] if type(value).__module__.startswith("velk.") else []


def checked_attributes(roots):
    """Reads every typed attribute below `roots`; the (attribute, type, value) triples whose value is not of the
    type, and the names of the attributes read."""
    # `seen` keeps the views it names alive, so that no id is taken by a later view.
    wrong, read, seen, pending = [], set(), {}, list(roots)
    while pending:
        view = pending.pop()
        owner = f"{type(view).__module__}.{type(view).__qualname__}"
        for name in dir(type(view)):
            typed = SIGNATURES.get(f"{owner}.{name}")
            if typed is None or name.startswith("_"):
                continue
            member = getattr(type(view), name)
            takes_nothing = callable(member) and name.startswith("as_") and "()" in (member.__text_signature__ or "")
            if callable(member) and not takes_nothing:
                continue
            try:
                value = getattr(view, name)() if takes_nothing else getattr(view, name)
            except VelkError:
                continue
            read.add(f"{owner}.{name}")
            if not holds(value, typed[1]):
                wrong.append((f"{owner}.{name}", typed[1], value))
            for child in _velk_objects(value):
                if id(child) not in seen:
                    seen[id(child)] = child
                    pending.append(child)
    return wrong, read


def request(provider, **body):
    return ProviderRequest.model_validate_json(json.dumps({"provider": provider, "body": body}))


def response(value):
    return ProviderResponse.model_validate_json(json.dumps(value))


CHAT = request(
    "open_ai_chat_completion", model="m",
    messages=[
        {"role": "system", "content": "brief"},
        {"role": "user", "content": [{"type": "text", "text": "look"},
                                     {"type": "image_url", "image_url": {"url": "https://x/a.png"}},
                                     {"type": "input_audio", "input_audio": {"data": "QUJD", "format": "wav"}},
                                     {"type": "file", "file": {"file_id": "f1"}}]},
        {"role": "assistant", "tool_calls": [{"id": "c1", "type": "function",
                                              "function": {"name": "lookup", "arguments": "{}"}}],
         "annotations": [{"type": "url_citation",
                          "url_citation": {"url": "https://u", "title": "T", "start_index": 3, "end_index": 4}}],
         "audio": {"id": "a1", "expires_at": 1, "data": "ZA==", "transcript": "hi"}},
    ],
    stop=["END"], audio={"voice": "alloy", "format": "wav"},
    prediction={"type": "content", "content": [{"type": "text", "text": "p"}]},
    response_format={"type": "json_schema", "json_schema": {"name": "s", "schema": {"type": "object"}}},
    stream_options={"include_usage": True},
    tools=[{"type": "function", "function": {"name": "f"}},
           {"type": "custom", "custom": {"name": "g", "format": {"type": "grammar",
                                                                  "grammar": {"definition": "x", "syntax": "lark"}}}}],
    tool_choice={"type": "allowed_tools", "allowed_tools": {"mode": "auto", "tools": []}},
    custom_knob={"deep": 1})
RESPONSES = request(
    "open_ai_responses", model="o4", instructions="Be kind.",
    input=[{"type": "message", "role": "user", "content": [{"type": "input_text", "text": "hi"}]},
           {"type": "function_call", "call_id": "c", "name": "f", "arguments": "{}"},
           {"type": "function_call_output", "call_id": "c", "output": "done"}],
    text={"format": {"type": "json_schema", "name": "s", "schema": {}}},
    tools=[{"type": "function", "name": "f"}, {"type": "mcp", "server_label": "srv", "server_url": "https://m"},
           {"type": "custom", "name": "c"}],
    tool_choice={"type": "function", "name": "f"}, reasoning={"effort": "low"}, custom_knob=1)
ANTHROPIC = request(
    "anthropic_message", model="c", max_tokens=1,
    messages=[{"role": "user", "content": [{"type": "text", "text": "hi"},
                                           {"type": "tool_use", "id": "t", "name": "f", "input": {"a": [1]}}]}],
    system=[{"type": "text", "text": "sys", "cache_control": {"type": "ephemeral"}}],
    tools=[{"name": "f", "input_schema": {"type": "object"}}],
    thinking={"type": "enabled", "budget_tokens": 1024},
    output_config={"format": {"type": "json_schema", "schema": {"type": "object"}}}, beta_flag=True)
GEMINI = request(
    "gemini_generate_content",
    contents=[{"role": "user", "parts": [{"text": "hi"}, {"inline_data": {"mime_type": "image/png", "data": "QQ=="}},
                                         {"function_call": {"name": "f", "args": {"a": 1}}}]}],
    system_instruction={"role": "system", "parts": [{"text": "sys"}]},
    tools=[{"function_declarations": [{"name": "f", "description": "d", "parameters": {"type": "object"}}]}],
    tool_config={"function_calling_config": {"mode": "AUTO"}},
    generation_config={"temperature": 0.5, "thinking_config": {"thinking_budget": 10}})

CHAT_REPLY = response({
    "id": "c1", "object": "chat.completion", "created": 1, "model": "gpt",
    "choices": [{"index": 0, "finish_reason": "stop", "message": {"role": "assistant", "content": "x"},
                 "logprobs": {"content": [{"token": "a", "logprob": -0.5}]}}],
    "usage": {"prompt_tokens": 1, "completion_tokens": 2, "total_tokens": 3,
              "prompt_tokens_details": {"cached_tokens": 1},
              "completion_tokens_details": {"reasoning_tokens": 1}}})
RESPONSES_REPLY = response({
    "id": "r1", "object": "response", "model": "o4", "status": "completed", "created_at": 1, "output": [],
    "usage": {"input_tokens": 3, "output_tokens": 4, "total_tokens": 7,
              "input_tokens_details": {"cached_tokens": 1}, "output_tokens_details": {"reasoning_tokens": 2}}})
ANTHROPIC_REPLY = response({
    "id": "m1", "type": "message", "role": "assistant", "model": "c", "content": [], "stop_reason": "end_turn",
    "stop_sequence": None, "usage": {"input_tokens": 3, "output_tokens": 4}})
GEMINI_REPLY = response({
    "candidates": [{"content": {"role": "model", "parts": [{"text": "x"}]}, "finishReason": "STOP", "index": 0,
                    "safetyRatings": [{"category": "c", "probability": "p"}]}],
    "usageMetadata": {"promptTokenCount": 1, "candidatesTokenCount": 2, "totalTokenCount": 3}})

ROOTS = {
    "chat": [CHAT, CHAT.openai(), CHAT_REPLY, CHAT_REPLY.openai()],
    "responses": [RESPONSES, RESPONSES.openai_responses(), RESPONSES_REPLY, RESPONSES_REPLY.openai_responses()],
    "anthropic": [ANTHROPIC, ANTHROPIC.anthropic(), ANTHROPIC_REPLY, ANTHROPIC_REPLY.anthropic()],
    "gemini": [GEMINI, GEMINI.gemini(), GEMINI_REPLY, GEMINI_REPLY.gemini()],
    "bare": [request("open_ai_chat_completion", model="m", messages=[]).openai(),
             request("anthropic_message", model="c", max_tokens=1, messages=[]).anthropic(),
             request("open_ai_responses", model="o4", input="hi").openai_responses(),
             response({"id": "c", "object": "chat.completion", "created": 1, "model": "g", "choices": []}).openai()],
}


@pytest.mark.parametrize("dialect", sorted(ROOTS))
def test_every_attribute_value_is_of_its_stub_type(dialect):
    wrong, read = checked_attributes(ROOTS[dialect])
    assert wrong == []
    assert len(read) > 10


@pytest.mark.parametrize("owner, attributes", [
    ("velk.prompt.OpenAiChatMessage", {"content", "tool_calls", "annotations", "audio"}),
    ("velk.prompt.OpenAiChatSettings", {"stop", "audio", "prediction", "extra"}),
    ("velk.prompt.AnthropicMessagesRequest", {"messages", "system", "tools", "output_config", "settings"}),
    ("velk.prompt.GoogleGenerationConfig", {"thinking_config"}),
    ("velk.prompt.OpenAiResponsesUsage", {"input_tokens_details", "output_tokens_details"}),
    ("velk.prompt.ProviderRequest", {"messages", "message", "system"}),
])
def test_the_walk_reads_the_attributes_with_written_types(owner, attributes):
    read = set().union(*(checked_attributes(roots)[1] for roots in ROOTS.values()))
    assert {f"{owner}.{name}" for name in attributes} <= read


@pytest.mark.parametrize("value, annotation, expected", [
    ([1], "list[str]", False),
    (None, "velk.prompt.OpenAiStop | None", True),
    ({"a": object()}, "JsonObject", False),
    ({"a": "b"}, "dict[str, str]", True),
    (True, "int", False),
    (("a",), "tuple[str, ...]", True),
])
def test_the_type_check_tells_values_apart(value, annotation, expected):
    assert holds(value, annotation) is expected


@pytest.mark.parametrize("text, annotation", [
    ('{"provider": "open_ai_chat_completion", "body": {"model": "m", "messages": []}}', "JsonObject"),
])
def test_a_request_dumps_to_its_stub_type(text, annotation):
    assert holds(ProviderRequest.model_validate_json(text).model_dump(), annotation)
    assert SIGNATURES["velk.prompt.ProviderRequest.model_dump"][1] == annotation


def test_a_raw_response_dumps_any_json_value():
    # A text no dialect reads is kept raw and dumps as the value it holds, which need not be an object.
    assert response([1, "a"]).model_dump() == [1, "a"]
    assert SIGNATURES["velk.prompt.ProviderResponse.model_dump"][1] == "JsonValue"
