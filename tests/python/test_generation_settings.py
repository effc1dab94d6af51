"""The generation settings classes of velk._velk.prompt: keyword construction,
from_dict, to_dict, model_dump_json, the representation and the decode
errors, with single-precision members checked against numpy.float32."""

import json

import numpy
import pytest

from velk import _velk as native
from velk._velk.prompt import AnthropicSettings, GeminiSettings, OpenAIResponsesSettings, OpenAISettings, Prompt

CLASSES = [OpenAISettings, OpenAIResponsesSettings, AnthropicSettings, GeminiSettings]

DESCRIPTIONS = {
    OpenAISettings: "Python wrapper for native `OpenAI` Chat generation settings.\n\n"
    "Keyword arguments map directly to `OpenAI` Chat Completions request fields and\n"
    "serialize at the native request top level. Unknown keyword arguments are\n"
    "preserved in the native settings `extra` map.",
    OpenAIResponsesSettings: "Python wrapper for native `OpenAI` Responses generation settings.\n\n"
    "Keyword arguments map directly to `OpenAI` Responses request fields and\n"
    "serialize at the native request top level. Unknown keyword arguments are\n"
    "preserved in the native settings `extra` map.",
    AnthropicSettings: "Python wrapper for native Anthropic Messages generation settings.\n\n"
    "Keyword arguments map directly to Anthropic Messages request fields and\n"
    "serialize at the native request top level. `max_tokens` defaults to `4096`.\n"
    "Unknown keyword arguments are preserved in the native settings `extra` map.",
    GeminiSettings: "Python wrapper for native Gemini and Vertex `GenerateContent` settings.\n\n"
    "Request-level fields serialize at the native request top level. Generation\n"
    "knobs such as temperature, token limits, and thinking config live inside the\n"
    "native `generation_config` object. Unknown keyword arguments are preserved in\n"
    "the native settings `extra` map.",
}

LABELS = {OpenAISettings: "OpenAi", OpenAIResponsesSettings: "OpenAi", AnthropicSettings: "Anthropic",
          GeminiSettings: "Google"}


def decode_error(cls, call):
    with pytest.raises(native.VelkError) as raised:
        call()
    error = raised.value
    assert error.code == "VELK_PROMPT_400_SETTINGS_DECODE"
    assert error.status == 400
    prefix = f"model_settings for {LABELS[cls]} failed to decode: "
    assert error.message.startswith(prefix)
    reason = error.message[len(prefix):]
    assert error.details == {"provider": LABELS[cls], "source": reason}
    return reason


@pytest.mark.parametrize("cls", CLASSES)
def test_type_object_texts_and_shape(cls):
    assert cls.__module__ == "velk.prompt"
    assert cls.__text_signature__ == "(**kwargs)"
    assert cls.__doc__ == DESCRIPTIONS[cls]
    assert cls.from_dict.__text_signature__ == "(value)"
    assert cls.from_dict.__doc__ == "Build provider settings from a Python dictionary."
    assert cls.to_dict.__text_signature__ == "($self)"
    assert cls.to_dict.__doc__ == "Return settings as a Python dictionary."
    assert cls.model_dump_json.__text_signature__ == "($self)"
    assert cls.model_dump_json.__doc__ == "Return settings as JSON."
    public = sorted(name for name in vars(cls) if not name.startswith("__"))
    assert public == ["from_dict", "model_dump_json", "to_dict"]
    with pytest.raises(TypeError):
        type("Derived", (cls,), {})


@pytest.mark.parametrize("cls", CLASSES)
def test_instances_are_immutable_compare_by_identity_and_refuse_positional_arguments(cls):
    first = cls.from_dict({"max_tokens": 8})
    second = cls.from_dict({"max_tokens": 8})
    assert first.model_dump_json() == second.model_dump_json()
    assert first != second and first == first
    assert hash(first) != hash(second)
    assert str(first) == repr(first)
    with pytest.raises(AttributeError):
        first.max_tokens = 9
    with pytest.raises(TypeError):
        cls({"max_tokens": 8})
    with pytest.raises(TypeError, match="doesn't apply to a 'int' object"):
        cls.to_dict(5)


def test_empty_openai_settings():
    settings = OpenAISettings()
    assert settings.to_dict() == {}
    assert settings.model_dump_json() == "{}"
    assert repr(settings) == "OpenAISettings({})"


# Keyword arguments, then the compact JSON written. Known fields come out in
# declaration order, unknown keys after them in the order given.
OPENAI_CHAT_WRITES = [
    ({"temperature": 1, "max_tokens": 256}, '{"temperature":1.0,"max_tokens":256}'),
    ({"top_logprobs": 2, "verbosity": "low", "seed": -1, "temperature": 0.7},
     '{"temperature":0.7,"seed":-1,"top_logprobs":2,"verbosity":"low"}'),
    ({"user": None, "mystery": None}, '{"mystery":null}'),
    ({"extra": {"a": 1}}, '{"extra":{"a":1}}'),
    ({"temperature": float("nan")}, "{}"),
    ({"stop": "END"}, '{"stop":"END"}'),
    ({"stop": ["a", "b"]}, '{"stop":["a","b"]}'),
    ({"stop": []}, '{"stop":[]}'),
    ({"reasoning_effort": "xhigh", "modalities": ("text", "audio")},
     '{"reasoning_effort":"xhigh","modalities":["text","audio"]}'),
    ({"audio": {"voice": "cedar", "format": "pcm16"}}, '{"audio":{"voice":"cedar","format":"pcm16"}}'),
    ({"audio": {"voice": {"id": "v1"}, "format": "mp3"}}, '{"audio":{"voice":{"id":"v1"},"format":"mp3"}}'),
    ({"prediction": {"type": "content", "content": [{"type": "text", "text": "x"}]}},
     '{"prediction":{"type":"content","content":[{"type":"text","text":"x"}]}}'),
    ({"logit_bias": {"50256": -100}, "metadata": {"b": "1", "a": "2"}},
     '{"logit_bias":{"50256":-100},"metadata":{"b":"1","a":"2"}}'),
    ({"service_tier": "anything", "safety_identifier": "é"}, '{"service_tier":"anything","safety_identifier":"é"}'),
    ({"web_search_options": {"search_context_size": "low"}, "store": True, "logprobs": False},
     '{"store":true,"logprobs":false,"web_search_options":{"search_context_size":"low"}}'),
]


@pytest.mark.parametrize("kwargs, written", OPENAI_CHAT_WRITES)
def test_openai_chat_keyword_arguments_are_written_in_declaration_order(kwargs, written):
    settings = OpenAISettings(**kwargs)
    assert settings.model_dump_json() == written
    assert repr(settings) == f"OpenAISettings({written})"
    # The dict holds the same members; single-precision members are widened.
    assert settings.to_dict() == widened(json.loads(written), {"temperature", "top_p", "presence_penalty",
                                                               "frequency_penalty"})
    assert OpenAISettings.from_dict(settings.to_dict()).model_dump_json() == written


def widened(value, f32_keys):
    """The JSON value with its single-precision members as Python reads them back."""
    return {key: float(numpy.float32(item)) if key in f32_keys and item is not None else item
            for key, item in value.items()}


# Keyword arguments, then the reason of the decode failure.
OPENAI_CHAT_REFUSALS = [
    ({"max_tokens": 256.0}, "invalid type: floating point `256.0`, expected u32"),
    ({"max_tokens": -1}, "invalid value: integer `-1`, expected u32"),
    ({"max_tokens": 4294967296}, "invalid value: integer `4294967296`, expected u32"),
    ({"max_tokens": True}, "invalid type: boolean `true`, expected u32"),
    ({"n": "2"}, 'invalid type: string "2", expected u32'),
    ({"seed": 1.0}, "invalid type: floating point `1.0`, expected i64"),
    ({"temperature": "hot"}, 'invalid type: string "hot", expected f32'),
    ({"temperature": 1e39}, "invalid value: floating point `1e39`, expected f32"),
    ({"frequency_penalty": -1e51}, "invalid value: floating point `-1e51`, expected f32"),
    ({"store": 1}, "invalid type: integer `1`, expected a boolean"),
    ({"stop": ["a", 1]}, "data did not match any variant of untagged enum OpenAiStop"),
    ({"reasoning_effort": "High"},
     "unknown variant `High`, expected one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`"),
    ({"modalities": "text"}, 'invalid type: string "text", expected a sequence'),
    ({"audio": {"voice": "cedar"}}, "missing field `format`"),
    ({"audio": {"voice": {"id": "v1", "name": "x"}, "format": "mp3"}},
     "data did not match any variant of untagged enum OpenAiVoice"),
    ({"audio": {"voice": "cedar", "format": "mp3", "speed": 1}}, "unknown field `speed`, expected `voice` or `format`"),
    ({"prediction": {"content": "x"}}, "missing field `type`"),
    ({"prediction": {"type": "content", "content": 5}},
     "data did not match any variant of untagged enum OpenAiPredictionPayload"),
    ({"logit_bias": [1]}, "invalid type: sequence, expected a map"),
]


@pytest.mark.parametrize("kwargs, reason", OPENAI_CHAT_REFUSALS)
def test_openai_chat_refusals_name_the_reason(kwargs, reason):
    assert decode_error(OpenAISettings, lambda: OpenAISettings(**kwargs)) == reason


# A key that names a member of the dialect's request body would be written
# over the prompt's own member, so each is refused, naming the key.
REQUEST_MEMBER_KEYS = [
    (OpenAISettings, {"model": "gpt-4o"}, "model"),
    (OpenAISettings, {"messages": []}, "messages"),
    (OpenAISettings, {"tools": [{"type": "function"}]}, "tools"),
    (OpenAISettings, {"response_format": {"type": "text"}}, "response_format"),
    (OpenAISettings, {"seed": 1, "stream": True, "model": "gpt-4o"}, "stream"),
    (OpenAIResponsesSettings, {"model": "gpt-4o"}, "model"),
    (OpenAIResponsesSettings, {"input": "hi"}, "input"),
    (OpenAIResponsesSettings, {"instructions": "be brief"}, "instructions"),
    (OpenAIResponsesSettings, {"text": {"format": {"type": "text"}}}, "text"),
    (OpenAIResponsesSettings, {"previous_response_id": "resp_1"}, "previous_response_id"),
    (AnthropicSettings, {"max_tokens": 8, "model": "claude-opus"}, "model"),
    (AnthropicSettings, {"max_tokens": 8, "messages": []}, "messages"),
    (AnthropicSettings, {"max_tokens": 8, "system": "s"}, "system"),
    (AnthropicSettings, {"max_tokens": 8, "output_config": {}}, "output_config"),
    (GeminiSettings, {"contents": []}, "contents"),
    (GeminiSettings, {"system_instruction": {"parts": []}}, "system_instruction"),
    (GeminiSettings, {"tools": []}, "tools"),
    (GeminiSettings, {"tool_config": {}}, "tool_config"),
]


@pytest.mark.parametrize("cls, kwargs, key", REQUEST_MEMBER_KEYS,
                         ids=[f"{row[0].__name__}-{row[2]}" for row in REQUEST_MEMBER_KEYS])
def test_settings_refuse_keys_of_the_request_body(cls, kwargs, key):
    reason = f"`{key}` is a member of the request body and cannot be set in model_settings"
    assert decode_error(cls, lambda: cls(**kwargs)) == reason
    assert decode_error(cls, lambda: cls.from_dict(kwargs)) == reason


def test_prompt_settings_cannot_replace_the_model_or_the_turns():
    for build, key in [
        (lambda: Prompt.openai_chat("gpt-4o-mini", messages=["hi"], model_settings={"model": "gpt-4o"}), "model"),
        (lambda: Prompt.gemini("gemini-2.0-flash", messages=["hi"], model_settings={"contents": []}), "contents"),
        (lambda: Prompt.anthropic("claude", messages=["hi"], model_settings={"max_tokens": 8, "messages": []}),
         "messages"),
    ]:
        with pytest.raises(native.VelkError) as raised:
            build()
        assert raised.value.code == "VELK_PROMPT_400_SETTINGS_DECODE"
        assert raised.value.details["source"] == (
            f"`{key}` is a member of the request body and cannot be set in model_settings")
    # A key no request member claims is still kept.
    prompt = Prompt.openai_chat("gpt-4o-mini", messages=["hi"], model_settings={"verbosity": "low"})
    sent = json.loads(prompt.request.model_dump_json())["body"]
    assert (sent["model"], sent["verbosity"]) == ("gpt-4o-mini", "low")


@pytest.mark.parametrize("value, found", [([], "sequence"), ("x", 'string "x"'), (None, "null"), (3, "integer `3`")])
def test_from_dict_of_a_non_mapping_names_the_record(value, found):
    expected = f"invalid type: {found}, expected struct OpenAiChatSettings"
    assert decode_error(OpenAISettings, lambda: OpenAISettings.from_dict(value)) == expected


def test_from_dict_turns_keys_that_are_no_text_into_their_text():
    settings = OpenAISettings.from_dict({1: "a", (2, 3): None, "seed": 5})
    assert settings.model_dump_json() == '{"seed":5,"1":"a","(2, 3)":null}'


def test_python_values_that_do_not_convert_are_raised_as_velk_errors():
    # The boundary's conversion of a Python exception: AgentValidation, a
    # VelkError subclass, naming the exception. Nothing is decoded.
    for call in (lambda: OpenAISettings(seed=2**64), lambda: OpenAISettings.from_dict({"seed": -(2**70)})):
        with pytest.raises(native.VelkError) as raised:
            call()
        assert raised.value.code == "VELK_AGENT_422_VALIDATION"
        assert raised.value.details == {"python_exception": "OverflowError",
                                        "detail": "OverflowError: int too big to convert"}


@pytest.mark.parametrize("value", [0.7, 0.1, 1 / 3, 1e-7, 3.4e38, 16777217.0, -2.5, 1])
def test_single_precision_members_against_numpy_float32(value):
    settings = OpenAIResponsesSettings(temperature=value, top_p=value)
    narrowed = numpy.float32(value)
    assert settings.to_dict() == {"temperature": float(narrowed), "top_p": float(narrowed)}
    written = json.loads(settings.model_dump_json())
    # The text is the shortest decimal that reads back as the same 32-bit
    # value, which is numpy's text of the float32.
    assert written == {"temperature": float(str(narrowed)), "top_p": float(str(narrowed))}
    assert isinstance(written["temperature"], float)


# A single-precision member beyond its range, in each settings class.
F32_BEYOND_RANGE = [
    (OpenAIResponsesSettings, {"temperature": 1e51}),
    (OpenAIResponsesSettings, {"top_p": 3.5e38}),
    (AnthropicSettings, {"max_tokens": 8, "temperature": 1e51}),
    (GeminiSettings, {"generation_config": {"temperature": 1e51}}),
]


@pytest.mark.parametrize("cls, kwargs", F32_BEYOND_RANGE, ids=[row[0].__name__ for row in F32_BEYOND_RANGE])
def test_single_precision_members_beyond_their_range_are_refused(cls, kwargs):
    reason = decode_error(cls, lambda: cls.from_dict(kwargs))
    assert reason.startswith("invalid value: floating point `") and reason.endswith("`, expected f32")


def test_openai_chat_temperature_widened_in_the_dict_and_short_in_the_text():
    settings = OpenAISettings(temperature=0.7)
    assert settings.to_dict() == {"temperature": 0.699999988079071}
    assert settings.model_dump_json() == '{"temperature":0.7}'


RESPONSES_CASES = [
    ({"service_tier": "flex", "max_output_tokens": 64, "reasoning": {"summary": "auto", "effort": "low"}},
     '{"max_output_tokens":64,"reasoning":{"effort":"low","summary":"auto"},"service_tier":"flex"}'),
    ({"reasoning": {}}, '{"reasoning":{}}'),
    ({"reasoning": {"effort": None}}, '{"reasoning":{}}'),
    ({"reasoning": None}, "{}"),
    ({"reasoning": ["high", None, None]}, '{"reasoning":{"effort":"high"}}'),
    ({"metadata": {"n": 3}, "include": ("a", "b"), "store": False},
     '{"store":false,"include":["a","b"],"metadata":{"n":3}}'),
    ({"reasoning": ["high"]}, "invalid length 1, expected struct OpenAiReasoning with 3 elements"),
    ({"reasoning": {"effort": "max"}},
     "unknown variant `max`, expected one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`"),
    ({"reasoning": {"effort": "low", "budget_tokens": 1}},
     "unknown field `budget_tokens`, expected one of `effort`, `summary`, `generate_summary`"),
    ({"max_output_tokens": -1}, "invalid value: integer `-1`, expected u32"),
    ({"max_output_tokens": 4294967296}, "invalid value: integer `4294967296`, expected u32"),
    ({"max_output_tokens": 100.0}, "invalid type: floating point `100.0`, expected u32"),
    ({"include": "a"}, 'invalid type: string "a", expected a sequence'),
]


@pytest.mark.parametrize("kwargs, outcome", RESPONSES_CASES)
def test_openai_responses_settings(kwargs, outcome):
    if outcome.startswith("{"):
        settings = OpenAIResponsesSettings(**kwargs)
        assert settings.model_dump_json() == outcome
        assert settings.to_dict() == json.loads(outcome)
        assert repr(settings) == f"OpenAIResponsesSettings({outcome})"
    else:
        assert decode_error(OpenAIResponsesSettings, lambda: OpenAIResponsesSettings(**kwargs)) == outcome


def test_openai_responses_integer_temperature_from_dict_is_written_as_a_float():
    assert OpenAIResponsesSettings.from_dict({"temperature": 1}).model_dump_json() == '{"temperature":1.0}'


ANTHROPIC_CASES = [
    ({"max_tokens": 1024}, '{"max_tokens":1024}'),
    ({"thinking": {"type": "enabled", "budget_tokens": 2048}, "service_tier": "auto", "temperature": 0.5,
      "max_tokens": 8},
     '{"max_tokens":8,"temperature":0.5,"thinking":{"type":"enabled","budget_tokens":2048},"service_tier":"auto"}'),
    ({"max_tokens": 8, "thinking": ["enabled"]}, '{"max_tokens":8,"thinking":{"type":"enabled"}}'),
    ({"max_tokens": 8, "top_k": None}, '{"max_tokens":8}'),
    ({}, "missing field `max_tokens`"),
    ({"temperature": 0.5}, "missing field `max_tokens`"),
    ({"max_tokens": None}, "invalid type: null, expected u32"),
    ({"max_tokens": 8, "thinking": {"budget_tokens": 5}}, "missing field `type`"),
    ({"max_tokens": 8, "thinking": {"type": "enabled", "x": 1}}, "unknown field `x`, expected `type` or `budget_tokens`"),
    ({"max_tokens": 8, "thinking": {"type": None}}, "invalid type: null, expected a string"),
    ({"max_tokens": 8, "thinking": []}, "invalid length 0, expected struct AnthropicThinkingConfig with 2 elements"),
    ({"max_tokens": 8, "thinking": ["enabled", 1, 2]}, "invalid length 3, expected fewer elements in array"),
    ({"max_tokens": 8, "stop_sequences": "END"}, 'invalid type: string "END", expected a sequence'),
]


@pytest.mark.parametrize("kwargs, outcome", ANTHROPIC_CASES)
def test_anthropic_settings(kwargs, outcome):
    if outcome.startswith("{"):
        settings = AnthropicSettings(**kwargs)
        assert settings.model_dump_json() == outcome
        assert repr(settings) == f"AnthropicSettings({outcome})"
        assert settings.to_dict() == widened(json.loads(outcome), {"temperature"})
    else:
        assert decode_error(AnthropicSettings, lambda: AnthropicSettings(**kwargs)) == outcome


def test_anthropic_from_an_empty_dict_misses_max_tokens():
    assert decode_error(AnthropicSettings, lambda: AnthropicSettings.from_dict({})) == "missing field `max_tokens`"


GEMINI_CASES = [
    ({"temperature": 0.2, "max_output_tokens": 512}, '{"temperature":0.2,"max_output_tokens":512}'),
    ({"generation_config": {"max_output_tokens": 512, "temperature": 0.2}},
     '{"generation_config":{"temperature":0.2,"max_output_tokens":512}}'),
    ({"generation_config": {"logprobs": 3, "speech_config": {"voice": "x"}, "seed": -1}},
     '{"generation_config":{"seed":-1,"speech_config":{"voice":"x"},"logprobs":3}}'),
    ({"labels": {"team": "a"}, "safety_settings": [["HARM", "BLOCK"]], "generation_config": {}},
     '{"generation_config":{},"safety_settings":[{"category":"HARM","threshold":"BLOCK"}],"labels":{"team":"a"}}'),
    ({"generation_config": None}, "{}"),
    ({"generation_config": {"thinking_config": {"thinking_budget": -1}}},
     '{"generation_config":{"thinking_config":{"thinking_budget":-1}}}'),
    ({"generation_config": {"thinking_config": {"thinking_budget": 2147483648}}},
     "invalid value: integer `2147483648`, expected i32"),
    ({"generation_config": {"thinking_config": [True]}},
     "invalid length 1, expected struct GoogleThinkingConfig with 2 elements"),
    ({"safety_settings": [{"category": "HARM"}]}, "missing field `threshold`"),
    ({"safety_settings": [{"category": "HARM", "threshold": "BLOCK", "method": "x"}]},
     "unknown field `method`, expected `category` or `threshold`"),
    ({"generation_config": []}, "invalid type: sequence, expected struct GoogleGenerationConfig"),
]


@pytest.mark.parametrize("kwargs, outcome", GEMINI_CASES)
def test_gemini_settings(kwargs, outcome):
    if outcome.startswith("{"):
        settings = GeminiSettings(**kwargs)
        assert settings.model_dump_json() == outcome
        assert repr(settings) == f"GeminiSettings({outcome})"
    else:
        assert decode_error(GeminiSettings, lambda: GeminiSettings(**kwargs)) == outcome


def test_gemini_knobs_keep_their_level():
    top_level = GeminiSettings(temperature=0.2, max_output_tokens=512)
    # An extra value keeps the 64-bit number given.
    assert top_level.to_dict() == {"temperature": 0.2, "max_output_tokens": 512}
    nested = GeminiSettings(generation_config={"temperature": 0.2, "max_output_tokens": 512})
    assert nested.to_dict() == {"generation_config": {"temperature": 0.20000000298023224, "max_output_tokens": 512}}
    assert GeminiSettings(safety_settings=[["A", "B"]]).to_dict() == GeminiSettings(
        safety_settings=[{"category": "A", "threshold": "B"}]).to_dict()
    with pytest.raises(native.VelkError, match="expected i64"):
        GeminiSettings(generation_config={"seed": 1.5})
