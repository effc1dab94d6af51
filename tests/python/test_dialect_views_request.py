"""The read-only request views of velk.prompt that the dialect methods of
ProviderRequest hand out, and their settings views: plain fields, absent
members, single-precision widening, representations and the type rules."""

import json

import numpy as np
import pytest

import velk._velk.prompt as prompt
from velk._velk.prompt import ProviderRequest

RESPONSES = {"provider": "open_ai_responses", "body": {
    "model": "o4", "input": "hello", "instructions": "Be kind.", "parallel_tool_calls": False,
    "previous_response_id": "r0", "stream": True, "temperature": 0.7, "top_p": 1.0, "max_output_tokens": 4096,
    "reasoning": {"effort": "xhigh", "summary": "concise", "generate_summary": "auto"}, "store": False,
    "include": ["x"], "metadata": {"b": 1, "a": [None]}, "custom_knob": {"deep": 1}}}
RESPONSES_BARE = {"provider": "open_ai_responses", "body": {"model": "o4", "input": []}}
RESPONSES_EMPTY_REASONING = {"provider": "open_ai_responses", "body": {"model": "o4", "input": [], "reasoning": {}}}
ANTHROPIC = {"provider": "anthropic_message", "body": {
    "model": 'cl"au\\de', "messages": [], "stream": False, "tool_choice": {"type": "auto"}, "max_tokens": 512,
    "temperature": 0.2, "top_k": 40, "stop_sequences": ["END", "STOP"], "metadata": {"user_id": "u"},
    "beta_flag": True}}
ANTHROPIC_BARE = {"provider": "anthropic_message", "body": {"model": "c", "messages": [], "max_tokens": 1}}
GEMINI = {"provider": "gemini_generate_content", "body": {"contents": []}}
CHAT = {"provider": "open_ai_chat_completion", "body": {
    "model": "abc", "messages": [], "stream": True, "parallel_tool_calls": False}}
CHAT_BARE = {"provider": "open_ai_chat_completion", "body": {"model": "abc", "messages": []}}


def make(envelope):
    return ProviderRequest.model_validate_json(json.dumps(envelope))


VIEW_CLASSES = [
    ("OpenAiResponsesRequest", "Read-only view of an `OpenAI` Responses request."),
    ("OpenAiResponsesSettings", None),
    ("OpenAiReasoning", None),
    ("AnthropicMessagesRequest", "Read-only view of an Anthropic Messages request."),
    ("AnthropicMessagesSettings", None),
    ("GeminiRequest", "Read-only view of a Gemini `GenerateContent` request."),
    ("OpenAiChatRequest", "Read-only view of an `OpenAI` Chat Completions request."),
]


@pytest.mark.parametrize("name, doc", VIEW_CLASSES)
def test_view_classes_are_fixed_read_only_and_made_only_by_the_system(name, doc):
    cls = getattr(prompt, name)
    assert cls.__module__ == "velk.prompt" and cls.__bases__ == (object,)
    assert cls.__doc__ == doc
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


GETTERS = [
    ("OpenAiResponsesRequest", ["model", "input", "instructions", "text", "tools", "tool_choice",
                                "parallel_tool_calls", "previous_response_id", "stream", "settings"]),
    ("OpenAiResponsesSettings", ["temperature", "top_p", "max_output_tokens", "reasoning", "store", "metadata",
                                 "extra"]),
    ("OpenAiReasoning", ["effort", "summary"]),
    ("AnthropicMessagesRequest", ["model", "messages", "system", "stream", "tools", "output_config", "settings"]),
    ("AnthropicMessagesSettings", ["max_tokens", "temperature", "top_p", "top_k", "stop_sequences", "thinking",
                                   "extra"]),
    ("GeminiRequest", ["contents", "system_instruction", "settings"]),
    ("OpenAiChatRequest", ["model", "messages", "response_format", "stream", "stream_options", "tools",
                           "tool_choice", "parallel_tool_calls", "settings"]),
]


@pytest.mark.parametrize("name, getters", GETTERS)
def test_each_view_has_its_getters_in_declaration_order_and_nothing_else(name, getters):
    cls = getattr(prompt, name)
    properties = [key for key, value in vars(cls).items() if type(value).__name__ == "getset_descriptor"]
    methods = [key for key, value in vars(cls).items()
               if callable(value) and not key.startswith("__") and key not in properties]
    assert properties == getters and methods == []


def test_getter_docstrings():
    assert prompt.OpenAiResponsesRequest.model.__doc__ == "The `model` field."
    assert prompt.OpenAiResponsesRequest.input.__doc__ == (
        "Input items; text shorthand input is shown as its one user message.")
    assert prompt.OpenAiResponsesRequest.instructions.__doc__ == "The `instructions` system text, or `None` when unset."
    assert prompt.OpenAiChatRequest.stream.__doc__ == "The `stream` flag, or `None` when unset."
    assert prompt.OpenAiChatRequest.messages.__doc__ == "The `messages` list, in order."
    assert prompt.GeminiRequest.contents.__doc__ == "The `contents` turns, in order."
    assert prompt.OpenAiResponsesRequest.tools.__doc__ is None


def test_responses_request_view():
    view = make(RESPONSES).openai_responses()
    assert type(view) is prompt.OpenAiResponsesRequest
    assert repr(view) == str(view) == 'OpenAiResponsesRequest(model="o4")'
    assert (view.model, view.instructions, view.parallel_tool_calls, view.previous_response_id, view.stream) == (
        "o4", "Be kind.", False, "r0", True)
    assert (view.text, view.tool_choice, view.tools) == (None, None, [])
    settings = view.settings
    assert type(settings) is prompt.OpenAiResponsesSettings and repr(settings) == "OpenAiResponsesSettings"
    assert settings.temperature == float(np.float32(0.7)) == 0.699999988079071
    assert (settings.top_p, settings.max_output_tokens, settings.store) == (1.0, 4096, False)
    assert settings.metadata == {"b": 1, "a": [None]} and list(settings.metadata) == ["b", "a"]
    assert settings.extra == {"custom_knob": {"deep": 1}}
    reasoning = settings.reasoning
    assert type(reasoning) is prompt.OpenAiReasoning and repr(reasoning) == "OpenAiReasoning"
    assert (reasoning.effort, reasoning.summary) == ("xhigh", "concise")


def test_responses_views_of_a_bare_request():
    view = make(RESPONSES_BARE).openai_responses()
    assert (view.instructions, view.parallel_tool_calls, view.stream, view.tools, view.input) == (
        None, None, None, [], [])
    settings = view.settings
    assert (settings.temperature, settings.max_output_tokens, settings.reasoning, settings.metadata) == (
        None, None, None, None)
    assert settings.extra == {}
    reasoning = make(RESPONSES_EMPTY_REASONING).openai_responses().settings.reasoning
    assert (reasoning.effort, reasoning.summary) == (None, None)


def test_anthropic_views():
    view = make(ANTHROPIC).anthropic()
    assert repr(view) == 'AnthropicMessagesRequest(model="cl\\"au\\\\de")'
    assert (view.model, view.messages, view.system, view.stream, view.tools, view.output_config) == (
        'cl"au\\de', [], None, False, [], None)
    settings = view.settings
    assert repr(settings) == "AnthropicMessagesSettings"
    assert (settings.max_tokens, settings.top_p, settings.top_k, settings.thinking) == (512, None, 40, None)
    assert settings.temperature == float(np.float32(0.2))
    assert settings.stop_sequences == ["END", "STOP"]
    assert settings.extra == {"beta_flag": True}
    bare = make(ANTHROPIC_BARE).anthropic().settings
    assert (bare.stop_sequences, bare.top_k, bare.extra) == (None, None, {})


def test_chat_and_gemini_views():
    chat = make(CHAT).openai()
    assert repr(chat) == 'OpenAiChatRequest(model="abc")'
    assert (chat.model, chat.messages, chat.stream, chat.parallel_tool_calls, chat.tools) == (
        "abc", [], True, False, [])
    assert (chat.response_format, chat.stream_options, chat.tool_choice) == (None, None, None)
    bare = make(CHAT_BARE).openai()
    assert (bare.stream, bare.parallel_tool_calls, bare.tools) == (None, None, [])
    gemini = make(GEMINI).gemini()
    assert repr(gemini) == "GeminiRequest"
    assert (gemini.contents, gemini.system_instruction) == ([], None)


def test_views_share_the_request_and_outlive_its_object():
    request = make(RESPONSES)
    first, second = request.openai_responses(), request.openai_responses()
    assert first is not second and first.settings is not first.settings
    settings = first.settings
    del request, first
    assert second.model == "o4" and settings.reasoning.effort == "xhigh"


def test_getters_give_fresh_values_and_have_no_setters():
    view = make(ANTHROPIC).anthropic()
    sequences = view.settings.stop_sequences
    sequences.append("X")
    assert view.settings.stop_sequences == ["END", "STOP"]
    with pytest.raises(AttributeError):
        view.model = "other"
    with pytest.raises(AttributeError):
        view.settings.max_tokens = 3


def test_type_objects_are_the_same_at_every_use():
    assert type(make(CHAT).openai()) is prompt.OpenAiChatRequest
    assert type(make(RESPONSES).openai_responses().settings.reasoning) is prompt.OpenAiReasoning


@pytest.mark.parametrize("envelope, method, getter, view", [
    ({"provider": "open_ai_chat_completion", "body": {"model": "m", "messages": [{"role": "user", "content": "x"}]}},
     "openai", "messages", "OpenAiChatMessage"),
    (RESPONSES, "openai_responses", "input", "OpenAiResponseItem"),
    pytest.param({"provider": "anthropic_message", "body": {"model": "m", "max_tokens": 1, "system": "s",
                                                "messages": [{"role": "user",
                                                              "content": [{"type": "text", "text": "x"}]}]}},
                 "anthropic", "messages", "AnthropicMessage"),
    ({"provider": "gemini_generate_content", "body": {"contents": [{"role": "user", "parts": [{"text": "x"}]}]}},
     "gemini", "contents", "GoogleContent"),
])
def test_element_views_are_one_per_element(envelope, method, getter, view):
    elements = getattr(getattr(make(envelope), method)(), getter)
    assert [type(element).__name__ for element in elements] == [view]


@pytest.mark.parametrize("envelope, method, getter, view", [
    (CHAT, "openai", "settings", "OpenAiChatSettings"),
    (GEMINI, "gemini", "settings", "GoogleGenerationConfig"),
])
def test_settings_views_are_always_given(envelope, method, getter, view):
    assert type(getattr(getattr(make(envelope), method)(), getter)).__name__ == view


def test_a_free_form_value_python_cannot_take_is_raised_as_a_velk_error(boundary):
    # A text that is not UTF-8 fails to decode in Python; the getter raises
    # the VelkError that failure stands for, not the UnicodeDecodeError.
    with pytest.raises(boundary.VelkError) as raised:
        boundary.view_value_with_broken_text()
    assert not isinstance(raised.value, UnicodeDecodeError)
    assert raised.value.details["python_exception"] == "UnicodeDecodeError"
