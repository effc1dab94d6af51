"""The Prompt constructor and the dialect constructors."""

import pytest

from prompt_support import body, raised
from velk.prompt import (AnthropicSettings, GeminiSettings, OpenAIResponsesSettings, OpenAISettings, Prompt,
                         ResponseFormat)

MISMATCH = "VELK_PROMPT_400_PROVIDER_MISMATCH"


def test_empty_chat_prompt_repr_and_body():
    prompt = Prompt([], "gpt-4o", provider="openai")
    assert repr(prompt) == 'Prompt(provider="openai", model="gpt-4o")'
    assert prompt.messages == []
    assert prompt.model_dump() == {"provider": "openai", "model": "gpt-4o", "format": "chat_completion", "body": {"messages": []}}


def test_repr_escapes_the_model_text():
    prompt = Prompt.openai_chat('gpt"4\\\u00e9')
    assert repr(prompt) == 'Prompt(provider="openai", model="gpt\\"4\\\\\u00e9")'


@pytest.mark.parametrize("provider", ["OpenAI", "gemini", 5, "", "Bad Name"])
def test_unsupported_provider_values(provider):
    assert raised(Prompt, [], "m", provider=provider) == (
        MISMATCH, f"unsupported provider value: {provider}", {"provider": str(provider)})


def test_kuv_is_refused_after_the_structured_output_conversions():
    source = "a kuv Prompt declares its native `request`, not messages"
    assert raised(Prompt, [], "m", provider="kuv") == (
        "VELK_PROMPT_400_INVALID", "prompt validation failed: " + source, {"field": "prompt", "source": source})
    code, _, _ = raised(Prompt, [], "m", provider="kuv", response_format=[1])
    assert code == "VELK_PROMPT_400_INVALID_RESPONSE_SCHEMA"


@pytest.mark.parametrize("provider", ["openai", "anthropic", "google", "vertex", "my-local"])
def test_blank_model_for_every_provider(provider):
    assert raised(Prompt, [], "   ", provider=provider) == (
        "VELK_PROMPT_400_EMPTY_MODEL", "prompt model must be non-empty", {})


@pytest.mark.parametrize("model, message", [
    ("gpt\u0001", "invalid prompt field model: must not contain control characters"),
    ("gpt-${x}", "invalid prompt field model: is a literal model id; `${name}` and `{{name}}` placeholders are not allowed"),
])
def test_model_id_rules(model, message):
    code, text, details = raised(Prompt, [], model, provider="openai")
    assert (code, text) == ("VELK_PROMPT_400_INVALID", message)
    assert details["field"] == "model"


@pytest.mark.parametrize("operation, kind", [
    ("responses", "responses"), ("RESPONSES", "responses"), ("Responses", "responses"),
    (" responses", "chat_completion"), ("chat", "chat_completion"), ("embeddings", "chat_completion"), (None, "chat_completion"),
])
def test_openai_operation_selects_the_api(operation, kind):
    assert Prompt("hi", "gpt-4o", provider="openai", operation=operation).model_dump()["format"] == kind


def test_operation_is_ignored_elsewhere_and_must_be_text():
    assert Prompt("hi", "claude", provider="anthropic", operation="responses").model_dump()["format"] == "messages"
    with pytest.raises(TypeError, match="operation"):
        Prompt("hi", "gpt-4o", provider="openai", operation=1)


@pytest.mark.parametrize("args, kwargs", [
    ((), {"provider": "openai"}),
    (([], "m"), {}),
    (([], "m", "openai"), {}),
    (([], "m"), {"provider": "openai", "unknown": 1}),
    (([], 1), {"provider": "openai"}),
    (([], "m"), {"provider": "openai", "system": 1}),
])
def test_argument_shapes_are_type_errors(args, kwargs):
    with pytest.raises(TypeError):
        Prompt(*args, **kwargs)


@pytest.mark.parametrize("cache, key", [
    ({"prompt_cache_key": "a", "key": "b"}, "a"),
    ({"key": "b"}, "b"),
    ({}, "{}"),
    (42, "42"),
    ("k", "k"),
])
def test_cache_key_forms(cache, key):
    assert body(Prompt("hi", "gpt-4o", provider="openai", cache=cache))["prompt_cache_key"] == key


def test_cache_is_refused_for_a_non_text_key_and_ignored_elsewhere():
    assert raised(Prompt, "hi", "gpt-4o", provider="openai", cache={"key": 1})[:2] == (
        "VELK_AGENT_422_VALIDATION", "TypeError: 'int' object is not an instance of 'str'")
    assert "prompt_cache_key" not in body(Prompt("hi", "claude", provider="anthropic", cache="k"))
    assert "prompt_cache_key" not in body(Prompt("hi", "gpt-4o", provider="openai", operation="responses", cache="k"))


def test_settings_cache_key_wins_over_cache():
    prompt = Prompt("hi", "gpt-4o", provider="openai", cache="other", model_settings={"prompt_cache_key": "mine"})
    assert body(prompt)["prompt_cache_key"] == "mine"


def test_custom_provider_takes_texts_only():
    prompt = Prompt(["a", "b"], "llama", provider="my-local")
    assert repr(prompt) == 'Prompt(provider="my-local", model="llama")'
    assert prompt.messages == [{"role": "user", "content": "a"}, {"role": "user", "content": "b"}]
    assert len(Prompt("one", "llama", provider="my-local").messages) == 1
    assert Prompt(None, "llama", provider="my-local").messages == []
    assert raised(Prompt, [{"type": "text", "text": "x"}], "llama", provider="my-local")[1] == (
        "TypeError: 'dict' object is not an instance of 'str'")


def test_anthropic_defaults_max_tokens():
    assert body(Prompt("hi", "claude", provider="anthropic"))["max_tokens"] == 4096
    assert body(Prompt("hi", "claude", provider="anthropic", model_settings={"max_tokens": 10}))["max_tokens"] == 10


# The prompt-spec layer writes providers in its failures as OpenAi, Anthropic, Google.
@pytest.mark.parametrize("provider, shown", [("openai", "OpenAi"), ("anthropic", "Anthropic"), ("google", "Google")])
def test_settings_that_are_no_mapping(provider, shown):
    source = "model_settings must be a typed settings object or a dict"
    assert raised(Prompt, "hi", "m", provider=provider, model_settings=[1]) == (
        "VELK_PROMPT_400_SETTINGS_DECODE", f"model_settings for {shown} failed to decode: {source}",
        {"provider": shown, "source": source})


def test_settings_that_do_not_decode_and_unknown_members():
    code, message, details = raised(Prompt, "hi", "gpt-4o", provider="openai", model_settings={"temperature": "hot"})
    assert code == "VELK_PROMPT_400_SETTINGS_DECODE"
    assert message == 'model_settings for OpenAi failed to decode: invalid type: string "hot", expected f32'
    assert body(Prompt("hi", "gpt-4o", provider="openai", model_settings={"temperature": 0.5, "x_custom": 1}))[
        "x_custom"] == 1


def test_gemini_settings_keep_their_two_levels():
    prompt = Prompt("hi", "gemini-2.0-flash", provider="google",
                    model_settings={"generation_config": {"temperature": 0.5}, "cached_content": "c", "top_k": 3})
    assert body(prompt)["generation_config"] == {"temperature": 0.5}
    assert (body(prompt)["cached_content"], body(prompt)["top_k"]) == ("c", 3)
    assert "generation_config" not in body(Prompt("hi", "gemini-2.0-flash", provider="google", model_settings={}))


# Each dialect's prompt builder, the settings object of its own class, and a
# part of the body those settings give.
SETTINGS_DIALECTS = {
    "chat": (lambda s: Prompt("hi", "gpt-4o", provider="openai", model_settings=s),
             lambda: OpenAISettings(temperature=0.5, x_custom=1), {"temperature": 0.5, "x_custom": 1}),
    "responses": (lambda s: Prompt("hi", "gpt-4o", provider="openai", operation="responses", model_settings=s),
                  lambda: OpenAIResponsesSettings(max_output_tokens=7), {"max_output_tokens": 7}),
    "anthropic": (lambda s: Prompt("hi", "claude", provider="anthropic", model_settings=s),
                  lambda: AnthropicSettings(max_tokens=10, top_k=2), {"max_tokens": 10, "top_k": 2}),
    "google": (lambda s: Prompt("hi", "g", provider="google", model_settings=s),
               lambda: GeminiSettings(generation_config={"seed": 4}, cached_content="c"),
               {"generation_config": {"seed": 4}, "cached_content": "c"}),
    "vertex": (lambda s: Prompt.vertex("g", messages=["hi"], model_settings=s),
               lambda: GeminiSettings(generation_config={"seed": 4}), {"generation_config": {"seed": 4}}),
}
DIALECT_PROVIDERS = {"chat": "OpenAi", "responses": "OpenAi", "anthropic": "Anthropic", "google": "Google",
                     "vertex": "Google"}
# Each settings class of another dialect than the builder's, with the
# arguments it needs, and the provider it belongs to.
FOREIGN_SETTINGS = [
    (dialect, settings_class, arguments, got)
    for dialect in SETTINGS_DIALECTS
    for settings_class, arguments, got in [(OpenAISettings, {}, "OpenAi"), (OpenAIResponsesSettings, {}, "OpenAi"),
                                           (AnthropicSettings, {"max_tokens": 1}, "Anthropic"),
                                           (GeminiSettings, {}, "Google")]
    if type(SETTINGS_DIALECTS[dialect][1]()) is not settings_class
]


@pytest.mark.parametrize("dialect, settings_class, arguments, got", FOREIGN_SETTINGS,
                         ids=[f"{row[0]}-{row[1].__name__}" for row in FOREIGN_SETTINGS])
def test_settings_object_of_another_dialect_is_refused(dialect, settings_class, arguments, got):
    expected = DIALECT_PROVIDERS[dialect]
    assert raised(SETTINGS_DIALECTS[dialect][0], settings_class(**arguments)) == (
        "VELK_PROMPT_400_SETTINGS_PROVIDER_MISMATCH", f"model_settings provider mismatch: expected {expected}, got {got}",
        {"expected": expected, "got": got})


def test_settings_mapping_is_read_by_the_settings_class_rules():
    source = "missing field `max_tokens`"
    assert raised(Prompt, "hi", "claude", provider="anthropic", model_settings={"temperature": 0.5}) == (
        "VELK_PROMPT_400_SETTINGS_DECODE", f"model_settings for Anthropic failed to decode: {source}",
        {"provider": "Anthropic", "source": source})
    code, message, _ = raised(Prompt, "hi", "g", provider="google", model_settings={"generation_config": [1]})
    assert code == "VELK_PROMPT_400_SETTINGS_DECODE"
    assert message.startswith("model_settings for Google failed to decode: invalid type: ")


def test_system_per_dialect():
    assert Prompt("hi", "gpt-4o", provider="openai", system="s").messages[0] == {"role": "system", "content": "s"}
    assert body(Prompt("hi", "gpt-4o", provider="openai", operation="responses", system="s"))["instructions"] == "s"
    assert body(Prompt("hi", "claude", provider="anthropic", system="s"))["system"] == "s"
    assert body(Prompt("hi", "g", provider="google", system="s"))["system_instruction"] == {
        "role": "user", "parts": [{"text": "s"}]}


def test_gemini_and_vertex_differ_only_in_provider():
    gemini = Prompt.gemini("g", messages=["a", "b"], system="s")
    vertex = Prompt.vertex("g", messages=["a", "b"], system="s")
    assert (gemini.provider, vertex.provider) == ("google", "vertex")
    assert body(gemini) == body(vertex)
    assert [c["role"] for c in gemini.messages] == ["user", "user"]
    assert "generation_config" not in body(gemini)


def test_dialect_constructors_take_texts():
    assert len(Prompt.anthropic("c", messages="one").messages) == 1
    assert len(Prompt.anthropic("c", messages=("a", "b")).messages) == 2
    assert raised(Prompt.anthropic, "   ", messages=[{"type": "text"}])[1] == (
        "TypeError: 'dict' object is not an instance of 'str'")


def test_dialect_constructor_argument_rules():
    with pytest.raises(TypeError):
        Prompt.openai_responses("m", cache="k")
    with pytest.raises(TypeError):
        Prompt.openai_responses("m", system="s")
    with pytest.raises(TypeError):
        Prompt.openai_chat("m", "second")
    assert body(Prompt.openai_responses("m", instructions="i"))["instructions"] == "i"
    assert body(Prompt.openai_chat("m", cache={"prompt_cache_key": "k"}))["prompt_cache_key"] == "k"


def test_invalid_output_is_reported_before_a_blank_model():
    code, _, _ = raised(Prompt.openai_chat, "  ", output=str)
    assert code == "VELK_PROMPT_400_INVALID"
    assert raised(Prompt.openai_chat, "  ", output={"a": str})[0] == "VELK_PROMPT_400_EMPTY_MODEL"


def test_docstrings_carry_text_signatures():
    # Python moves a docstring's leading "name(...)\n--\n\n" into __text_signature__.
    assert Prompt.__text_signature__ == (
        "(messages, model, *, provider, system=None, response_format=None, output=None, operation=None, "
        "cache=None, model_settings=None)")
    assert Prompt.__doc__ == "Ergonomic builder wrapper around a native `drune_spec::Prompt`."
    assert Prompt.openai_chat.__text_signature__ == (
        "(model, *, system=None, messages=None, response_format=None, output=None, cache=None, model_settings=None)")
    assert Prompt.openai_chat.__doc__ == (
        "Build an `OpenAI` Chat prompt from native constructor arguments.\n\n# Errors\n\nRaises `VelkError` when an "
        "argument cannot be converted or the\nbuilder refuses the model, output schema, or request.")
    assert Prompt.bind.__text_signature__ == "($self, name=None, value=None, **kwargs)"
    assert Prompt.bind.__doc__ == "Return a copy with one or more prompt variables bound."
    assert Prompt.image_url.__text_signature__ == "(url, *, detail=None, provider='openai')"
    assert ResponseFormat.json_schema.__text_signature__ == "(name, schema)"
    assert ResponseFormat.json_schema.__doc__ == "Python constructor for named JSON Schema responses."
