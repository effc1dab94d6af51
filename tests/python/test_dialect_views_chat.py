"""The OpenAI Chat views of velk.prompt below `OpenAiChatRequest`: messages and
their content, settings, response format, stream options, tools and tool
choice; values, absent members, variants and their refusals, reprs."""

import gc
import inspect
import json

import numpy as np
import pytest

import velk._velk.prompt as prompt
from velk._velk import VelkError
from velk._velk.prompt import ProviderRequest

MESSAGES = [
    {"role": "system", "content": 'be "brief"\n'},
    {"role": "user", "content": [{"type": "text", "text": "look"},
                                 {"type": "image_url", "image_url": {"url": "https://x/a.png"}},
                                 {"type": "input_audio", "input_audio": {"data": "QUJD", "format": "wav"}},
                                 {"type": "file", "file": {"file_id": "f1"}}]},
    {"role": "assistant", "tool_calls": [{"id": "c1", "type": "function",
                                          "function": {"name": "lookup", "arguments": "{\"q\": 1 }"}}],
     "annotations": [{"type": "url_citation",
                      "url_citation": {"url": "https://u", "title": "T", "start_index": 3,
                                       "end_index": 4294967295}}],
     "audio": {"id": "a1", "expires_at": 18446744073709551615, "data": "ZGF0YQ==", "transcript": "hi"},
     "refusal": "no"},
    {"role": "tool", "content": "42", "tool_call_id": "c1", "name": "n"},
]


def chat(**body):
    body = {"model": "m", "messages": MESSAGES, **body}
    return ProviderRequest.model_validate_json(
        json.dumps({"provider": "open_ai_chat_completion", "body": body})).openai()


def mismatch(call):
    with pytest.raises(VelkError) as raised:
        call()
    error = raised.value
    assert error.code == "VELK_PROMPT_400_PROVIDER_MISMATCH"
    return error.details["expected"], error.details["actual"]


# --- messages -------------------------------------------------------------


def test_messages_show_their_fields_and_absent_members():
    system, user, assistant, tool = chat().messages
    assert [m.role for m in (system, user, assistant, tool)] == ["system", "user", "assistant", "tool"]
    assert (tool.name, tool.tool_call_id, tool.refusal) == ("n", "c1", None)
    assert (system.name, system.tool_call_id, system.tool_calls, system.audio) == (None, None, None, None)
    assert system.annotations == [] and assistant.content is None and assistant.refusal == "no"


def test_string_content_is_the_text_variant():
    content = chat().messages[0].content
    assert content.kind == "text" and content.as_text() == 'be "brief"\n'
    assert mismatch(content.as_parts) == ("parts", "text")
    assert repr(content) == 'OpenAiMessageContent(kind="text")'
    assert repr(chat().messages[0]) == 'OpenAiChatMessage(role="system")'


PART_CASES = [
    (0, "text", "as_text"),
    (1, "image_url", "as_image_url"),
    (2, "input_audio", "as_input_audio"),
    (3, "file", "as_file"),
]


@pytest.mark.parametrize("index, kind, method", PART_CASES)
def test_each_part_gives_its_own_variant_and_refuses_the_others(index, kind, method):
    part = chat().messages[1].content.as_parts()[index]
    assert part.kind == kind and repr(part) == f'OpenAiContentPart(kind="{kind}")'
    getattr(part, method)()
    for _, other_kind, other in PART_CASES:
        if other != method:
            assert mismatch(getattr(part, other)) == (other_kind, kind)


def test_part_objects_show_their_records():
    content = chat().messages[1].content
    assert content.kind == "parts" and mismatch(content.as_text) == ("text", "parts")
    text, image, audio, file = content.as_parts()
    assert text.as_text() == "look"
    url = image.as_image_url()
    assert (url.url, url.detail, repr(url)) == ("https://x/a.png", None, "OpenAiImageUrl")
    sound = audio.as_input_audio()
    assert (sound.data, sound.format, repr(sound)) == ("QUJD", "wav", "OpenAiInputAudio")
    attached = file.as_file()
    assert (attached.file_id, attached.file_data, attached.filename, repr(attached)) == (
        "f1", None, None, "OpenAiFilePart")


def test_tool_calls_annotations_and_audio_keep_exact_values():
    assistant = chat().messages[2]
    [call] = assistant.tool_calls
    assert (call.id, call.kind, repr(call)) == ("c1", "function", 'OpenAiToolCall(id="c1")')
    assert (call.function.name, call.function.arguments) == ("lookup", '{"q": 1 }')
    assert repr(call.function) == 'OpenAiToolFunctionCall(name="lookup")'
    [note] = assistant.annotations
    assert (note.kind, repr(note)) == ("url_citation", 'OpenAiMessageAnnotation(kind="url_citation")')
    cite = note.url_citation
    assert (cite.url, cite.title, cite.start_index, cite.end_index) == ("https://u", "T", 3, 4294967295)
    assert repr(cite) == "OpenAiUrlCitation"
    audio = assistant.audio
    assert (audio.id, audio.expires_at, audio.data, audio.transcript) == ("a1", 2**64 - 1, "ZGF0YQ==", "hi")
    assert repr(audio) == 'OpenAiMessageAudio(id="a1")'


def test_an_empty_tool_call_list_stays_a_list():
    view = chat(messages=[{"role": "assistant", "tool_calls": []}])
    assert view.messages[0].tool_calls == []


def test_views_outlive_the_request_and_compare_by_identity():
    view = chat()
    first = view.messages[1].content.as_parts()[1].as_image_url()
    del view
    gc.collect()
    assert first.url == "https://x/a.png"
    request = chat()
    assert request.messages[0] is not request.messages[0]
    assert request.messages[0] != request.messages[0]


def test_repr_escapes_quotes_and_line_breaks():
    view = chat(messages=[{"role": 'a"b\nc', "content": "x"}])
    assert repr(view.messages[0]) == 'OpenAiChatMessage(role="a\\"b\\nc")'


MESSAGE_CLASSES = [
    ("OpenAiChatMessage", "One `OpenAI` Chat message, from a request's `messages` or a response choice."),
    ("OpenAiMessageContent", "`OpenAI` Chat message content: either a string or a list of parts."),
    ("OpenAiContentPart", "One part of `OpenAI` Chat message content."),
    ("OpenAiImageUrl", "The `image_url` object of an `OpenAI` Chat image part."),
    ("OpenAiInputAudio", "The `input_audio` object of an `OpenAI` Chat audio part."),
    ("OpenAiFilePart", "The `file` object of an `OpenAI` Chat file part."),
    ("OpenAiToolCall", "One entry of an `OpenAI` Chat assistant message's `tool_calls`."),
    ("OpenAiToolFunctionCall", "The `function` object of an `OpenAI` Chat tool call."),
    ("OpenAiMessageAnnotation", "One entry of an `OpenAI` Chat message's `annotations`."),
    ("OpenAiUrlCitation", "A web citation inside an `OpenAI` Chat message."),
    ("OpenAiMessageAudio", "The `audio` output of an `OpenAI` Chat assistant message."),
]
UNDOCUMENTED_CLASSES = [
    "OpenAiChatSettings", "OpenAiStop", "OpenAiChatAudio", "OpenAiVoice", "OpenAiPredictionContent",
    "OpenAiPredictionPayload", "OpenAiPredictionContentPart", "OpenAiStreamOptions", "OpenAiResponseFormat",
    "OpenAiJsonSchema", "OpenAiTool", "OpenAiFunction", "OpenAiCustomTool", "OpenAiCustomToolFormat", "OpenAiGrammar",
    "OpenAiChatToolChoice", "OpenAiAllowedToolsChoice", "OpenAiAllowedTools", "OpenAiNamedFunctionToolChoice",
    "OpenAiFunctionChoice", "OpenAiNamedCustomToolChoice", "OpenAiCustomChoice",
]


@pytest.mark.parametrize("name, doc", MESSAGE_CLASSES + [(name, None) for name in UNDOCUMENTED_CLASSES])
def test_classes_are_documented_as_given_and_cannot_be_made(name, doc):
    cls = getattr(prompt, name)
    assert cls.__module__ == "velk.prompt" and cls.__doc__ == doc
    with pytest.raises(TypeError):
        cls()


def test_method_docs_carry_their_signature():
    assert prompt.OpenAiMessageContent.as_text.__doc__ == (
        "Return the string content.\n\n# Errors\n"
        "Returns `VELK_PROMPT_400_PROVIDER_MISMATCH` when this value is another variant.")
    assert prompt.OpenAiMessageContent.as_text.__text_signature__ == "($self)"
    assert str(inspect.signature(prompt.OpenAiContentPart.as_file)) == "(self, /)"
    assert prompt.OpenAiStop.as_one.__doc__ is None
    assert prompt.OpenAiStop.as_one.__text_signature__ == "($self)"
    assert prompt.OpenAiChatMessage.role.__doc__ == (
        'The `role`: `"system"`, `"user"`, `"assistant"`, `"tool"`, or another.')


def test_properties_cannot_be_assigned():
    message = chat().messages[0]
    with pytest.raises(AttributeError):
        message.role = "user"
    with pytest.raises(AttributeError):
        message.other = 1


# --- settings -------------------------------------------------------------


def test_settings_show_every_member_with_exact_values():
    settings = chat(temperature=0.7, top_p=1, max_tokens=4294967295, max_completion_tokens=5, n=2,
                    presence_penalty=-0.5, frequency_penalty=0.1, seed=-1, logit_bias={"50": -100, "7": 1.5},
                    user="u", reasoning_effort="xhigh", modalities=["text", "audio"], prompt_cache_key="k",
                    service_tier="flex", safety_identifier="s", store=False, metadata={"b": "1", "a": "2"},
                    logprobs=True, top_logprobs=3, unknown_knob=[1, {"x": None}]).settings
    assert settings.temperature == float(np.float32(0.7)) == 0.699999988079071
    assert settings.top_p == 1.0 and settings.frequency_penalty == float(np.float32(0.1))
    assert (settings.max_tokens, settings.max_completion_tokens, settings.n, settings.seed) == (4294967295, 5, 2, -1)
    assert settings.presence_penalty == -0.5
    assert list(settings.logit_bias.items()) == [("50", -100), ("7", 1.5)]
    assert (settings.user, settings.reasoning_effort, settings.modalities) == ("u", "xhigh", ["text", "audio"])
    assert (settings.prompt_cache_key, settings.service_tier, settings.safety_identifier) == ("k", "flex", "s")
    assert (settings.store, settings.logprobs, settings.top_logprobs) == (False, True, 3)
    assert list(settings.metadata) == ["b", "a"]
    assert settings.extra == {"unknown_knob": [1, {"x": None}]}
    assert repr(settings) == "OpenAiChatSettings"


SETTINGS_NAMES = ["temperature", "top_p", "max_tokens", "max_completion_tokens", "n", "stop", "presence_penalty",
                  "frequency_penalty", "seed", "logit_bias", "user", "reasoning_effort", "modalities", "audio",
                  "prediction", "prompt_cache_key", "service_tier", "safety_identifier", "store", "metadata",
                  "logprobs", "top_logprobs"]


def test_absent_settings_give_none_and_extra_an_empty_dict():
    settings = chat().settings
    assert {name: getattr(settings, name) for name in SETTINGS_NAMES} == dict.fromkeys(SETTINGS_NAMES)
    assert settings.extra == {}
    assert chat(modalities=[]).settings.modalities == []


@pytest.mark.parametrize("stop, kind, one, many", [
    ("END", "one", "END", None),
    (["a", "b"], "many", None, ["a", "b"]),
    ([], "many", None, []),
])
def test_stop_variants(stop, kind, one, many):
    view = chat(stop=stop).settings.stop
    assert view.kind == kind and repr(view) == f'OpenAiStop(kind="{kind}")'
    if one is None:
        assert view.as_many() == many and mismatch(view.as_one) == ("one", "many")
    else:
        assert view.as_one() == one and mismatch(view.as_many) == ("many", "one")


def test_a_stop_refusal_is_the_wrong_variant_error():
    with pytest.raises(VelkError) as raised:
        chat(stop="x").settings.stop.as_many()
    assert str(raised.value) == "variant is 'one', not 'many'"
    assert list(raised.value.details.items()) == [("expected", "many"), ("actual", "one")]


def test_audio_with_built_in_and_custom_voices():
    audio = chat(audio={"voice": "cedar", "format": "pcm16"}).settings.audio
    assert (audio.format, repr(audio), audio.voice.kind, audio.voice.as_built_in()) == (
        "pcm16", "OpenAiChatAudio", "built_in", "cedar")
    assert mismatch(audio.voice.as_custom) == ("custom", "built_in")
    voice = chat(audio={"voice": {"id": "v9"}, "format": "mp3"}).settings.audio.voice
    assert (voice.kind, voice.as_custom(), repr(voice)) == ("custom", "v9", 'OpenAiVoice(kind="custom")')
    assert mismatch(voice.as_built_in) == ("built_in", "custom")


def test_prediction_as_text_and_as_parts():
    prediction = chat(prediction={"type": "content", "content": "old"}).settings.prediction
    assert (prediction.kind, repr(prediction)) == ("content", "OpenAiPredictionContent")
    payload = prediction.content
    assert (payload.kind, payload.as_text(), repr(payload)) == ("text", "old", 'OpenAiPredictionPayload(kind="text")')
    assert mismatch(payload.as_parts) == ("parts", "text")
    parts_payload = chat(prediction={"type": "content", "content": [{"type": "text", "text": "a"},
                                                                    {"type": "text", "text": "b"}]}).settings.prediction.content
    parts = parts_payload.as_parts()
    assert [(p.kind, p.as_text(), repr(p)) for p in parts] == [
        ("text", "a", 'OpenAiPredictionContentPart(kind="text")'),
        ("text", "b", 'OpenAiPredictionContentPart(kind="text")')]
    assert mismatch(parts_payload.as_text) == ("text", "parts")


@pytest.mark.parametrize("response_format, kind", [
    ({"type": "text"}, "text"),
    ({"type": "json_object"}, "json_object"),
])
def test_response_formats_without_a_schema_refuse_it(response_format, kind):
    view = chat(response_format=response_format).response_format
    assert view.kind == kind and repr(view) == f'OpenAiResponseFormat(kind="{kind}")'
    assert mismatch(view.as_json_schema) == ("json_schema", kind)


def test_json_schema_format():
    bare = chat(response_format={"type": "json_schema", "json_schema": {"name": 'n"q'}}).response_format
    schema = bare.as_json_schema()
    assert (schema.name, schema.description, schema.schema, schema.strict) == ('n"q', None, None, None)
    assert repr(schema) == 'OpenAiJsonSchema(name="n\\"q")'
    full = chat(response_format={"type": "json_schema", "json_schema": {
        "name": "s", "description": "d", "schema": {"type": "object", "b": [1]}, "strict": True}})
    schema = full.response_format.as_json_schema()
    assert (schema.description, list(schema.schema.items()), schema.strict) == (
        "d", [("type", "object"), ("b", [1])], True)


def test_stream_options_and_absent_members_of_the_request():
    view = chat(stream_options={"include_usage": True})
    options = view.stream_options
    assert (options.include_usage, options.include_obfuscation, repr(options)) == (True, None, "OpenAiStreamOptions")
    bare = chat()
    assert (bare.stream_options, bare.response_format, bare.tool_choice, bare.tools) == (None, None, None, [])
    settings = chat(stop="x").settings
    assert settings.stop is not settings.stop


# --- tools and tool choice ------------------------------------------------

TOOLS = [
    {"type": "function", "function": {"name": "f", "parameters": {"type": "object", "a": {"b": [1]}},
                                      "strict": False}},
    {"type": "function", "function": {"name": "g", "description": "gee"}},
    {"type": "custom", "custom": {"name": "c"}},
    {"type": "custom", "custom": {"name": "t", "description": "d", "format": {"type": "text"}}},
    {"type": "custom", "custom": {"name": "r", "format": {"type": "grammar",
                                                          "grammar": {"definition": "a|b", "syntax": "regex"}}}},
]


def test_function_tools():
    first, second, custom, *_ = chat(tools=TOOLS).tools
    assert (first.kind, repr(first)) == ("function", 'OpenAiTool(kind="function")')
    function = first.as_function()
    assert (function.name, function.description, function.strict, repr(function)) == (
        "f", None, False, 'OpenAiFunction(name="f")')
    parameters = function.parameters
    assert list(parameters.items()) == [("type", "object"), ("a", {"b": [1]})]
    parameters["a"]["b"].append(2)
    assert function.parameters["a"] == {"b": [1]}
    assert (second.as_function().parameters, second.as_function().strict) == (None, None)
    assert mismatch(first.as_custom_tool) == ("custom", "function")
    assert mismatch(custom.as_function) == ("function", "custom")


def test_custom_tools_and_their_formats():
    _, _, bare, text, grammar = chat(tools=TOOLS).tools
    tool = bare.as_custom_tool()
    assert (tool.name, tool.description, tool.format, repr(tool)) == ("c", None, None, 'OpenAiCustomTool(name="c")')
    text_format = text.as_custom_tool().format
    assert (text_format.kind, repr(text_format)) == ("text", 'OpenAiCustomToolFormat(kind="text")')
    assert mismatch(text_format.as_grammar) == ("grammar", "text")
    rule = grammar.as_custom_tool().format.as_grammar()
    assert (rule.definition, rule.syntax, repr(rule)) == ("a|b", "regex", "OpenAiGrammar")


CHOICE_METHODS = [("mode", "as_mode"), ("allowed", "as_allowed"), ("function", "as_function_choice"),
                  ("custom", "as_custom_choice")]


@pytest.mark.parametrize("tool_choice, kind", [
    ("auto", "mode"),
    ({"type": "allowed_tools", "allowed_tools": {"mode": "required", "tools": [{"type": "function"}]}}, "allowed"),
    ({"type": "function", "function": {"name": "f"}}, "function"),
    ({"type": "custom", "custom": {"name": "c"}}, "custom"),
])
def test_tool_choice_refuses_the_other_variants(tool_choice, kind):
    choice = chat(tool_choice=tool_choice).tool_choice
    assert choice.kind == kind and repr(choice) == f'OpenAiChatToolChoice(kind="{kind}")'
    for other_kind, method in CHOICE_METHODS:
        if other_kind != kind:
            assert mismatch(getattr(choice, method)) == (other_kind, kind)


def test_tool_choice_values():
    assert chat(tool_choice="required").tool_choice.as_mode() == "required"
    allowed = chat(tool_choice={"type": "allowed_tools", "allowed_tools": {
        "mode": "auto", "tools": [{"type": "function", "function": {"name": "f"}}]}}).tool_choice.as_allowed()
    assert (allowed.kind, repr(allowed), repr(allowed.allowed_tools)) == (
        "allowed_tools", "OpenAiAllowedToolsChoice", "OpenAiAllowedTools")
    assert allowed.allowed_tools.mode == "auto"
    assert allowed.allowed_tools.tools == [{"type": "function", "function": {"name": "f"}}]
    named = chat(tool_choice={"type": "function", "function": {"name": "f"}}).tool_choice.as_function_choice()
    assert (named.kind, named.function.name, repr(named), repr(named.function)) == (
        "function", "f", "OpenAiNamedFunctionToolChoice", 'OpenAiFunctionChoice(name="f")')
    custom = chat(tool_choice={"type": "custom", "custom": {"name": "c"}}).tool_choice.as_custom_choice()
    assert (custom.kind, custom.custom.name, repr(custom), repr(custom.custom)) == (
        "custom", "c", "OpenAiNamedCustomToolChoice", 'OpenAiCustomChoice(name="c")')
