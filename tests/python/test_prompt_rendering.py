"""Rendering a prompt into its native request, and the entries prompt cards and the agent loop use.

The prompts here are made by the boundary probe's own copy of the Prompt class, whose functions reach the
native request that `render` hands to the ProviderRequest class."""

import pytest

import prompt_support


@pytest.fixture
def Prompt(boundary):
    return boundary.Prompt


@pytest.fixture
def raised(boundary):
    return lambda call, *args, **kwargs: prompt_support.raised(call, *args, error_class=boundary.VelkError, **kwargs)


def test_render_substitutes_and_leaves_the_prompt_alone(boundary, Prompt):
    prompt = Prompt.openai_chat("gpt-4o", messages=["Hi ${name}, {{name}}!"])
    assert boundary.render_prompt_request(prompt, name="Ada") == {
        "provider": "open_ai_chat_completion",
        "body": {"model": "gpt-4o", "messages": [{"role": "user", "content": "Hi Ada, Ada!"}]}}
    assert boundary.render_prompt_request(prompt, name="Bo")["body"]["messages"][0]["content"] == "Hi Bo, Bo!"
    assert prompt.variables == ["name"]


def test_render_without_placeholders_needs_no_keywords(boundary, Prompt):
    request = boundary.render_prompt_request(Prompt.anthropic("claude", messages=["hi"]))
    assert request["provider"] == "anthropic_message"
    assert request["body"]["max_tokens"] == 4096


def test_render_refusals(boundary, Prompt, raised):
    prompt = Prompt.openai_chat("m", messages=["${x} ${y}"])
    code, message, _ = raised(boundary.render_prompt_request, prompt, x=1)
    assert (code, message) == ("VELK_PROMPT_422_MISSING_VARIABLE", "render variable missing: y")
    media = Prompt.openai_chat("m", messages=["${x}"]).user([{"type": "text", "text": "${media:photo}"}])
    assert raised(boundary.render_prompt_request, media, x=1)[1] == (
        "media variable 'photo' was declared but never bound before render")


def test_bound_variables_need_no_value_at_render(boundary, Prompt):
    prompt = Prompt.gemini("g", messages=["${a} ${b}"]).bind(a="A")
    assert boundary.render_prompt_request(prompt, b="B", unused="u")["body"]["contents"] == [
        {"role": "user", "parts": [{"text": "A B"}]}]


def test_render_without_values(boundary, Prompt, raised):
    assert boundary.render_without_values(Prompt.openai_chat("m", messages=["hi"]))["body"]["messages"] == [
        {"role": "user", "content": "hi"}]
    assert raised(boundary.render_without_values, Prompt.openai_chat("m", messages=["${q}"]))[1] == (
        "render variable missing: q")


def test_apply_model_settings(boundary, Prompt):
    prompt = Prompt.openai_chat("m", messages=["hi"], model_settings={"temperature": 0.5, "top_p": 0.25})
    replaced = boundary.apply_model_settings(prompt, {"temperature": 0.75})
    body = boundary.prompt_request(replaced)["body"]
    assert body["temperature"] == 0.75 and "top_p" not in body
    assert boundary.prompt_request(prompt)["body"]["top_p"] == 0.25
    assert boundary.prompt_request(boundary.apply_model_settings(prompt, None)) == boundary.prompt_request(prompt)
    vertex = boundary.apply_model_settings(Prompt.vertex("g"), {"generation_config": {"temperature": 0.5}})
    assert vertex.provider == "vertex"
    assert boundary.prompt_request(vertex)["body"]["generation_config"] == {"temperature": 0.5}


def test_apply_model_settings_takes_the_settings_object_of_the_dialect(boundary, Prompt, raised):
    anthropic = boundary.apply_model_settings(Prompt.anthropic("c"), boundary.AnthropicSettings(max_tokens=5, top_k=1))
    assert boundary.prompt_request(anthropic)["body"]["max_tokens"] == 5
    assert anthropic.model_settings.to_dict() == {"max_tokens": 5, "top_k": 1}
    assert raised(boundary.apply_model_settings, Prompt.anthropic("c"), boundary.GeminiSettings()) == (
        "VELK_PROMPT_400_SETTINGS_PROVIDER_MISMATCH", "model_settings provider mismatch: expected Anthropic, got Google",
        {"expected": "Anthropic", "got": "Google"})


def test_apply_model_settings_refusals(boundary, Prompt, raised):
    embeddings = Prompt.openai_chat("m")
    embeddings.request = {"provider": "open_ai_embeddings", "body": {"model": "m", "input": "x"}}
    assert boundary.prompt_request(boundary.apply_model_settings(embeddings, None))["provider"] == "open_ai_embeddings"
    assert raised(boundary.apply_model_settings, embeddings, {"temperature": 1})[:2] == (
        "VELK_PROMPT_400_SETTINGS_DECODE",
        "model_settings for OpenAi failed to decode: this prompt request does not support model_settings")


def test_a_prompt_handed_over_carries_no_output_class(boundary, Prompt):
    import pydantic

    class Out(pydantic.BaseModel):
        x: int

    prompt = Prompt.openai_chat("m", output=Out)
    assert boundary.prompt_has_output_class(prompt)
    assert boundary.prompt_has_output_class(prompt.user("more"))
    assert not boundary.prompt_has_output_class(prompt.bind(unused="x"))
    assert not boundary.prompt_has_output_class(boundary.apply_model_settings(prompt, {}))


def test_render_and_request_give_provider_request_objects():
    from velk.prompt import Prompt as VelkPrompt, ProviderRequest

    prompt = VelkPrompt.openai_chat("gpt-4o", messages=["Hi ${name}"])
    rendered = prompt.render(name="Ada")
    assert isinstance(rendered, ProviderRequest)
    assert rendered.model_dump() == {"provider": "open_ai_chat_completion",
                                     "body": {"model": "gpt-4o", "messages": [{"role": "user", "content": "Hi Ada"}]}}
    assert prompt.render(name="Bo").model_dump()["body"]["messages"][0]["content"] == "Hi Bo"
    with pytest.raises(Exception, match="render variable missing: name"):
        prompt.render()
    first, second = prompt.request, prompt.request
    assert first is not second and first.model_dump() == second.model_dump()
    assert first.model_dump()["body"]["messages"][0]["content"] == "Hi ${name}"


def test_request_from_another_prompt_is_copied():
    from velk.prompt import Prompt as VelkPrompt

    source = VelkPrompt.anthropic("claude", messages=["from the source"])
    target = VelkPrompt.openai_chat("m")
    target.request = source.request
    assert (target.provider, target.model) == ("anthropic", "claude")
    grown = target.user("more")
    assert len(source.messages) == 1 and len(grown.messages) == 2
    assert target.request.model_dump() == source.request.model_dump()
