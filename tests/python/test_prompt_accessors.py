"""The properties of Prompt and the request setter."""

import pytest

from prompt_support import body, raised
from velk.prompt import AnthropicSettings, GeminiSettings, OpenAIResponsesSettings, OpenAISettings, Prompt, ResponseFormat

EMBEDDINGS = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}


def test_embeddings_prompt_has_no_conversation():
    prompt = Prompt.openai_chat("m")
    prompt.request = EMBEDDINGS
    assert (prompt.messages, prompt.message, prompt.system_messages) == ([], None, None)
    assert prompt.model == "text-embedding-3-small"
    assert prompt.provider == "openai"


@pytest.mark.parametrize("prompt, settings_class, settings", [
    (Prompt.openai_chat("m", model_settings={"seed": 1}), OpenAISettings, {"seed": 1}),
    (Prompt.openai_responses("m"), OpenAIResponsesSettings, {}),
    (Prompt.anthropic("c"), AnthropicSettings, {"max_tokens": 4096}),
    (Prompt.gemini("g", response_format=ResponseFormat.json_object()), GeminiSettings,
     {"generation_config": {"response_mime_type": "application/json"}}),
    (Prompt.vertex("g", model_settings={"labels": {"a": "b"}}), GeminiSettings, {"labels": {"a": "b"}}),
])
def test_model_settings_per_dialect(prompt, settings_class, settings):
    first, second = prompt.model_settings, prompt.model_settings
    assert type(first) is settings_class
    assert first.to_dict() == settings
    assert first is not second and second.to_dict() == settings


def test_model_settings_of_kinds_without_settings():
    prompt = Prompt.openai_chat("m")
    prompt.request = EMBEDDINGS
    assert prompt.model_settings is None


def test_chat_system_messages_is_a_list():
    assert Prompt.openai_chat("m").system_messages == []
    prompt = Prompt.openai_chat("m", system="s", messages=["u"]).user("v")
    assert prompt.system_messages == [{"role": "system", "content": "s"}]
    assert Prompt.openai_responses("m").system_messages is None
    assert Prompt.anthropic("c").system_messages is None
    assert Prompt.gemini("g").system_messages is None


def test_getters_give_fresh_values():
    prompt = Prompt.openai_chat("m", messages=["hi ${a}"])
    prompt.messages[0]["content"] = "changed"
    prompt.variables.append("b")
    assert prompt.messages[0]["content"] == "hi ${a}"
    assert prompt.variables == ["a"]


def test_responses_text_input_reads_as_one_message():
    prompt = Prompt.openai_responses("m")
    prompt.request = {"provider": "open_ai_responses", "body": {"model": "m", "input": "hello"}}
    assert prompt.messages == [{"type": "message", "role": "user", "content": [{"type": "input_text", "text": "hello"}]}]


def test_set_model():
    prompt = Prompt.openai_chat("m")
    prompt.model = " spaced "
    assert prompt.model == " spaced " and body(prompt) == {"messages": []}
    assert prompt.model_dump()["model"] == " spaced "
    assert raised(setattr, prompt, "model", "   ")[0] == "VELK_PROMPT_400_EMPTY_MODEL"
    assert prompt.model == " spaced "
    with pytest.raises(TypeError, match="^argument 'model': 'int' object is not an instance of 'str'$"):
        prompt.model = 3
    batch = Prompt.openai_chat("m")
    batch.request = {"provider": "google_batch_embed", "body": {"requests": [
        {"model": "a", "content": {"parts": [{"text": "x"}]}}, {"model": "b", "content": {"parts": [{"text": "y"}]}}]}}
    assert batch.model == "a"
    batch.model = "c"
    assert batch.model == "c"


def test_kuv_model_and_request_round_trip():
    prompt = Prompt.openai_chat("k")
    kuv_request = {"provider": "kuv_system_one", "body": {"model": "k", "state": "s", "questions": {}}}
    prompt.request = kuv_request
    assert prompt.provider == "kuv"
    prompt.model = "other"
    assert prompt.model == "other"
    code, message, _ = raised(setattr, prompt, "request", kuv_request)
    assert message == "invalid prompt field body.model: the request body model must equal the Prompt's literal model"
    assert prompt.model == "other" and prompt.provider == "kuv"


def test_request_setter_keeps_the_explicit_provider_and_drops_the_output_class():
    import pydantic

    class Out(pydantic.BaseModel):
        x: int

    vertex = Prompt.vertex("g", output=Out)
    vertex.request = {"provider": "gemini_generate_content", "body": {"contents": []}}
    assert (vertex.provider, vertex.model, vertex.response_schema) == ("vertex", "g", None)


@pytest.mark.parametrize("value, fragment", [
    (None, "invalid type: unit value, expected adjacently tagged enum ProviderRequest"),
    ({}, "missing field `provider`"),
    ({"provider": "open_ai_chat_completion"}, "missing field `body`"),
    ({"provider": "nope", "body": {}}, "unknown variant `nope`"),
    (["open_ai_chat_completion", [1]], "invalid type: sequence, expected struct OpenAiChatRequest"),
])
def test_request_setter_reader_refusals(value, fragment):
    prompt = Prompt.openai_chat("m", messages=["kept"])
    code, message, details = raised(setattr, prompt, "request", value)
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert fragment in details["source"]
    assert prompt.messages == [{"role": "user", "content": "kept"}]


def test_request_setter_rescans_and_checks():
    prompt = Prompt.openai_chat("m")
    prompt.request = {"body": {"model": "m", "messages": [{"role": "user", "content": "${q}"}]},
                      "provider": "open_ai_chat_completion", "ignored": [1]}
    assert prompt.variables == ["q"]
    prompt.request = {"provider": "open_ai_chat_completion", "body": {"model": "other", "messages": []}}
    assert (prompt.model, prompt.variables) == ("other", [])
    code, message, _ = raised(setattr, prompt, "request", {"provider": "open_ai_chat_completion", "body": {
        "model": "m", "messages": [], "response_format": {"type": "json_schema", "json_schema": {
            "name": "n", "schema": {"type": "string"}, "strict": True}}}})
    assert "body.response_format.json_schema.schema" in message
    assert prompt.model == "other"
