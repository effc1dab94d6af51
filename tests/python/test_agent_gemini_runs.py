"""Agent runs of Gemini prompts through the process default provider registry,
built from the environment and pointed at the loopback model-provider peer
(tests/fakes, a separate process)."""

import pytest

from velk._velk.agent import Agent
from velk._velk.providers import _init_default_providers
from velk.prompt import Prompt


@pytest.fixture
def peer(fake_peer, monkeypatch):
    """The peer as the Gemini API of the default registry; the registry is
    rebuilt from the untouched environment afterwards."""
    peer = fake_peer(dialect="model_providers", plain=True, max_lifetime=120)
    monkeypatch.setenv("GOOGLE_API_KEY", "g-loop")
    monkeypatch.setenv("GOOGLE_API_BASE_URL", peer.origin)
    _init_default_providers()
    yield peer
    monkeypatch.undo()
    _init_default_providers()


@pytest.mark.parametrize("model", ["gemini-2.0-pro", "gemini-2.5-flash", "tuned/my model"])
def test_a_run_calls_the_prompts_model(peer, model):
    run = Agent(prompt=Prompt.gemini(model, system="Be brief.")).run("hello there")
    assert run.output == "echo: hello there"
    [request] = peer.requests()
    encoded = model.replace("/", "%2F").replace(" ", "%20")
    assert request["target"] == f"/v1beta/models/{encoded}:generateContent"
    assert dict(request["headers"])["x-goog-api-key"] == "g-loop"


@pytest.mark.parametrize("make", [Prompt.gemini, Prompt.vertex])
def test_a_rendered_request_names_the_prompts_model(make):
    body = make("gemini-2.0-pro", messages=["hi ${who}"]).render(who="you").model_dump()["body"]
    assert body["model"] == "gemini-2.0-pro"
    assert body["contents"] == [{"role": "user", "parts": [{"text": "hi you"}]}]
