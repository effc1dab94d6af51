"""The model-provider loopback peer, checked from the other side: the
providers' own SDKs talk to it as to the real APIs, plainly and streaming, so
the answers and stream framings it serves to our clients are the ones those
APIs document."""

import pytest

openai = pytest.importorskip("openai")
anthropic = pytest.importorskip("anthropic")
genai = pytest.importorskip("google.genai")


@pytest.fixture
def peer(fake_peer):
    return fake_peer(dialect="model_providers", plain=True, max_lifetime=120)


def test_openai_chat_completions_plain_and_streamed(peer):
    client = openai.OpenAI(api_key="sk-test", base_url=peer.origin + "/v1", max_retries=0, timeout=10)
    messages = [{"role": "system", "content": "be brief"}, {"role": "user", "content": "hello there"}]
    completion = client.chat.completions.create(model="gpt-4o-mini", messages=messages)
    assert completion.choices[0].message.content == "echo: hello there"
    assert completion.usage.total_tokens == 5
    with_logprobs = client.chat.completions.create(model="gpt-4o-mini", messages=messages, logprobs=True)
    assert [token.token for token in with_logprobs.choices[0].logprobs.content] == ["echo: ", "hello ", "there"]
    assert with_logprobs.choices[0].logprobs.refusal is None

    chunks = list(client.chat.completions.create(model="gpt-4o-mini", messages=messages, stream=True,
                                                 stream_options={"include_usage": True}))
    assert "".join(chunk.choices[0].delta.content or "" for chunk in chunks if chunk.choices) == "echo: hello there"
    assert chunks[-1].usage.total_tokens == 5
    assert chunks[-1].choices[0].finish_reason == "stop"
    request = peer.requests()[0]
    assert dict(request["headers"])["authorization"] == "Bearer sk-test"


def test_openai_responses_and_embeddings(peer):
    client = openai.OpenAI(api_key="sk-test", base_url=peer.origin + "/v1", max_retries=0, timeout=10)
    response = client.responses.create(model="gpt-4.1", input="what now")
    assert response.output_text == "echo: what now"
    assert response.created_at == 1_700_000_000

    events = list(client.responses.create(model="gpt-4.1", input=[{"role": "user", "content": "go on"}], stream=True))
    assert [event.type for event in events][0] == "response.created"
    assert events[-1].type == "response.completed"
    assert "".join(event.delta for event in events if event.type == "response.output_text.delta") == "echo: go on"

    embeddings = client.embeddings.create(model="text-embedding-3-small", input=["a", "b"])
    assert [item.embedding for item in embeddings.data] == [[0.25, -0.5, 1.0], [0.5, -0.5, 1.0]]


def test_anthropic_messages_plain_and_streamed(peer):
    client = anthropic.Anthropic(api_key="a-test", base_url=peer.origin, max_retries=0, timeout=10)
    message = client.messages.create(model="claude-x", max_tokens=16, messages=[{"role": "user", "content": "hi you"}])
    assert message.content[0].text == "echo: hi you"
    assert message.stop_reason == "end_turn"

    with client.messages.stream(model="claude-x", max_tokens=16,
                                messages=[{"role": "user", "content": [{"type": "text", "text": "and now"}]}]) as stream:
        assert "".join(stream.text_stream) == "echo: and now"
        final = stream.get_final_message()
    assert final.usage.output_tokens == 2
    headers = dict(peer.requests()[0]["headers"])
    assert "anthropic-version" in headers, headers


def test_gemini_generate_stream_and_embed(peer):
    client = genai.Client(api_key="g-test", http_options={"base_url": peer.origin, "api_version": "v1beta", "timeout": 10_000})
    reply = client.models.generate_content(model="gemini-2.5-flash", contents="tell me")
    assert reply.text == "echo: tell me"
    assert reply.candidates[0].finish_reason == "STOP"

    streamed = "".join(chunk.text for chunk in client.models.generate_content_stream(model="gemini-2.5-flash",
                                                                                     contents="more please"))
    assert streamed == "echo: more please"
    embedded = client.models.embed_content(model="text-embedding-004", contents=["a", "b"])
    assert [embedding.values for embedding in embedded.embeddings] == [[0.5, -1.0], [1.0, -1.0]]
    targets = [request["target"] for request in peer.requests()]
    assert targets == ["/v1beta/models/gemini-2.5-flash:generateContent",
                       "/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse",
                       "/v1beta/models/text-embedding-004:batchEmbedContents"]
