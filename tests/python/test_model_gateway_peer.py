"""The model-gateway loopback peer, checked from the other side: the
providers' own SDKs send their requests to its routes with a gateway model
reference, read its answers, and raise the provider's own errors for its
refusals, whose envelopes carry the platform code where each dialect keeps
a code."""

import pytest

openai = pytest.importorskip("openai")
anthropic = pytest.importorskip("anthropic")
genai = pytest.importorskip("google.genai")

LIMIT = "VELK_GATEWAY_429_LIMIT_EXCEEDED"


@pytest.fixture
def gateway(fake_peer):
    return fake_peer(dialect="model_gateway", plain=True, max_lifetime=120)


def test_openai_dialects_answer_and_refuse(gateway):
    client = openai.OpenAI(api_key="unused", base_url=gateway.origin + "/v1", max_retries=0, timeout=10)
    completion = client.chat.completions.create(model="team-a/gpt-4.1", messages=[{"role": "user", "content": "hi"}])
    assert completion.choices[0].message.content == "echo: hi"
    assert completion.model == "team-a/gpt-4.1"
    response = client.responses.create(model="team-a/gpt-5", input="again")
    assert response.output_text == "echo: again"

    with pytest.raises(openai.RateLimitError) as refused:
        client.chat.completions.create(model=f"refuse-429-{LIMIT}/gpt", messages=[{"role": "user", "content": "hi"}])
    assert refused.value.code == LIMIT
    assert refused.value.param == "model"
    with pytest.raises(openai.InternalServerError) as unavailable:
        client.responses.create(model="refuse-503/gpt", input="x")
    assert unavailable.value.code is None


def test_anthropic_dialect_answers_and_refuses(gateway):
    client = anthropic.Anthropic(api_key="unused", base_url=gateway.origin, max_retries=0, timeout=10)
    message = client.messages.create(model="team-a/claude", max_tokens=16, messages=[{"role": "user", "content": "hi"}])
    assert message.content[0].text == "echo: hi"
    assert message.model == "team-a/claude"
    with pytest.raises(anthropic.RateLimitError) as refused:
        client.messages.create(model=f"refuse-429-{LIMIT}/claude", max_tokens=16,
                               messages=[{"role": "user", "content": "hi"}])
    assert refused.value.body["type"] == "error"
    assert refused.value.body["error"]["code"] == LIMIT


def test_gemini_dialect_takes_deployment_and_model_from_the_path(gateway):
    client = genai.Client(api_key="unused",
                          http_options={"base_url": gateway.origin, "api_version": "v1beta", "timeout": 10_000})
    reply = client.models.generate_content(model="team-a/gemini-2.5-flash", contents="tell me")
    assert reply.text == "echo: tell me"
    assert reply.model_version == "team-a/gemini-2.5-flash"
    assert gateway.requests()[0]["target"] == "/v1beta/models/team-a/gemini-2.5-flash:generateContent"

    with pytest.raises(genai.errors.ClientError) as refused:
        client.models.generate_content(model=f"refuse-429-{LIMIT}/gemini", contents="x")
    assert refused.value.code == 429
    assert refused.value.details["error"]["details"][0]["reason"] == LIMIT
