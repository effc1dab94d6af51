"""Agent runs against the loopback model-provider peer (tests/fakes, a separate
process) through an agent's own provider client built from
`provider_base_url`: plain answers, Python tools the loop calls, structured
output parsed into classes, run limits, and runs from several threads."""

import base64
import json
import threading

import pydantic
import pytest

from velk._velk.agent import Agent, AgentError, RunConfig
from velk.prompt import Prompt


@pytest.fixture
def peer(fake_peer):
    return fake_peer(dialect="model_providers", plain=True, max_lifetime=120)


def openai_agent(peer, prompt=None, **kwargs):
    prompt = prompt or Prompt.openai_chat("gpt-4o", system="Be brief.")
    return Agent(prompt=prompt, provider_base_url=peer.origin + "/v1", provider_api_key="sk-loop", **kwargs)


def bodies(peer):
    return [json.loads(base64.b64decode(request["body_b64"])) for request in peer.requests()]


def tool_call_reply(*calls):
    message = {"role": "assistant", "content": None, "tool_calls": [
        {"id": call_id, "type": "function", "function": {"name": name, "arguments": json.dumps(arguments)}}
        for call_id, name, arguments in calls]}
    completion = {"id": "chatcmpl-tools", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                  "choices": [{"index": 0, "message": message, "finish_reason": "tool_calls"}],
                  "usage": {"prompt_tokens": 3, "completion_tokens": 2, "total_tokens": 5}}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(completion)}


def text_reply(text):
    completion = {"id": "chatcmpl-text", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                  "choices": [{"index": 0, "message": {"role": "assistant", "content": text},
                               "finish_reason": "stop"}],
                  "usage": {"prompt_tokens": 3, "completion_tokens": 2, "total_tokens": 5}}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(completion)}


class WeatherTool:
    name = "weather"
    description = "The weather of a city."
    input_schema = {"type": "object", "properties": {"city": {"type": "string"}}, "required": ["city"]}
    output_schema = {"type": "object"}

    def __init__(self):
        self.calls = []

    def fn(self, city):
        self.calls.append((city, threading.current_thread() is threading.main_thread()))
        return {"city": city, "sky": "snow"}


def test_a_plain_run_through_the_agents_own_client(peer):
    run = openai_agent(peer).run("hello there")
    assert (run.output, run.iterations, run.tokens_in, run.tokens_out) == ("echo: hello there", 1, 3, 2)
    [request] = peer.requests()
    assert request["target"] == "/v1/chat/completions"
    assert dict(request["headers"])["authorization"] == "Bearer sk-loop"
    assert bodies(peer)[0]["messages"] == [{"role": "system", "content": "Be brief."},
                                           {"role": "user", "content": "hello there"}]


def test_the_loop_calls_a_python_tool(peer):
    tool = WeatherTool()
    peer.script("POST /v1/chat/completions", tool_call_reply(("call_1", "weather", {"city": "Oslo"})))
    run = openai_agent(peer, tools=[tool]).run("weather in Oslo?")
    assert run.output == "echo: weather in Oslo?"
    assert run.iterations == 2
    assert tool.calls == [("Oslo", False)]
    first, second = bodies(peer)
    assert [entry["function"]["name"] for entry in first["tools"]] == ["weather"]
    tool_message = second["messages"][-1]
    assert (tool_message["role"], tool_message["tool_call_id"]) == ("tool", "call_1")
    assert json.loads(tool_message["content"]) == {"city": "Oslo", "sky": "snow"}
    assert [turn["type"] for turn in run.conversation["turns"]] == [
        "user", "assistant", "tool_result", "assistant"]


def test_with_run_config_limits_the_next_run(peer):
    agent = openai_agent(peer, tools=[WeatherTool()])
    agent.with_run_config(RunConfig(max_iterations=1))
    peer.script("POST /v1/chat/completions", tool_call_reply(("call_1", "weather", {"city": "Oslo"})))
    with pytest.raises(AgentError) as caught:
        agent.run("weather?")
    assert caught.value.code == "VELK_AGENT_500_MAX_ITERATIONS"
    assert len(peer.requests()) == 1


class Forecast(pydantic.BaseModel):
    city: str
    degrees: int


class PlainForecast:
    def __init__(self, city, degrees):
        self.values = (city, degrees)


def forecast_prompt():
    return Prompt.openai_chat("gpt-4o", system="Answer in JSON.", output=Forecast)


def test_structured_output_builds_the_output_class(peer):
    answer = '{"city": "Oslo", "degrees": -3}'
    peer.script("POST /v1/chat/completions", text_reply(answer), text_reply(answer), text_reply(answer),
                text_reply('{"city": "Oslo"}'))
    agent = openai_agent(peer, prompt=forecast_prompt())
    # The prompt's own class.
    run = agent.run("forecast?")
    assert run.structured_output == {"city": "Oslo", "degrees": -3}
    assert run.parsed == Forecast(city="Oslo", degrees=-3)
    # A class without model_validate_json gets the members as keywords.
    assert agent.run("forecast?", output_type=PlainForecast).parsed.values == ("Oslo", -3)
    # A class that keeps anything it is given.
    assert agent.run("forecast?", output_type=dict).parsed == {"city": "Oslo", "degrees": -3}
    with pytest.raises(AgentError) as caught:
        agent.run("forecast?", output_type=PlainForecast)
    error = caught.value
    assert error.code == "VELK_AGENT_422_STRUCTURED_DECODE"
    assert error.message.startswith(
        "agent '<python>' returned a non-JSON structured response: TypeError: ")
    assert "degrees" in error.message


def test_runs_from_several_python_threads_at_once(peer):
    agent = openai_agent(peer)
    outputs, errors = {}, []

    def run(index):
        try:
            outputs[index] = agent.run(f"question {index}").output
        except Exception as error:  # noqa: BLE001 - reported by the assertion below
            errors.append(error)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    assert errors == []
    assert outputs == {index: f"echo: question {index}" for index in range(6)}
    assert len(peer.requests()) == 6


def test_other_python_threads_run_while_a_run_waits(peer):
    peer.script("POST /v1/chat/completions", {"delay": 1.0, **text_reply("late answer")})
    agent = openai_agent(peer)
    outputs = []
    runner = threading.Thread(target=lambda: outputs.append(agent.run("slow?").output))
    runner.start()
    ticks = 0
    while runner.is_alive() and ticks < 10_000_000:
        ticks += 1
    runner.join(timeout=30)
    assert outputs == ["late answer"]
    assert ticks > 1000


def test_delegation_through_agents_stops_at_the_depth_cap(peer):
    # level-1 delegates to level-2, and so on; each agent's first model call
    # asks for its delegate, the later ones get the peer's echo.
    agents = {}
    for level in (5, 4, 3, 2, 1):
        tools = [agents[level + 1].as_tool()] if level < 5 else []
        agents[level] = openai_agent(peer, id=f"level-{level}", tools=tools)
    for level in (2, 3, 4, 5):
        peer.script("POST /v1/chat/completions", tool_call_reply((f"call_{level}", f"level-{level}", {"input": "go"})))
    run = agents[1].run("start")
    assert run.output == "echo: start"
    tool_results = [message["content"] for body in bodies(peer) for message in body["messages"]
                    if message["role"] == "tool"]
    refusals = [json.loads(content) for content in tool_results if "delegation depth" in content]
    assert refusals == [{"code": "DRUNE_TOOL_500_CALL",
                         "error": "tool invocation failed during execution: agent delegation depth exceeded for chain: "
                                  '["level-2", "level-3", "level-4", "level-5"]'}]
    assert tool_results.count('"echo: go"') == 3


def test_a_prompt_of_another_provider_is_served_at_the_same_base_url(peer):
    # The peer speaks OpenAI chat (scripted at the gateway's root) and
    # Anthropic messages (its own handler at /v1/messages).
    peer.script("POST /chat/completions", text_reply("from openai"))
    agent = Agent(prompt=Prompt.openai_chat("gpt-4o"), provider_base_url=peer.origin, provider_api_key="sk-loop")
    assert agent.run("first").output == "from openai"
    agent.with_prompt(Prompt.anthropic("claude-test"))
    assert agent.run("second").output == "echo: second"
    agent.with_prompt(Prompt.openai_chat("gpt-4o"))
    peer.script("POST /chat/completions", text_reply("openai again"))
    assert agent.run("third").output == "openai again"
    requests = peer.requests()
    assert [request["target"] for request in requests] == ["/chat/completions", "/v1/messages", "/chat/completions"]
    assert dict(requests[1]["headers"])["x-api-key"] == "sk-loop"
    assert bodies(peer)[1]["model"] == "claude-test"


def test_a_later_prompt_the_base_url_cannot_serve_fails_with_the_reason(peer, monkeypatch):
    monkeypatch.setenv("OPENAI_API_KEY", "sk-env")
    monkeypatch.delenv("OPENAI_BASE_URL", raising=False)
    monkeypatch.delenv("ANTHROPIC_API_KEY", raising=False)
    agent = Agent(prompt=Prompt.openai_chat("gpt-4o"), provider_base_url=peer.origin + "/v1")
    for prompt, reason in [
        (Prompt.anthropic("claude-test"),
         "provider error for Anthropic: anthropic authentication failed: ANTHROPIC_API_KEY is not set"),
        (Prompt.gemini("gemini-2.5-flash"),
         "provider error for Google: google authentication failed: route Google and Vertex models through an "
         "OpenAI-compatible gateway (use ProviderName::OpenAi with provider_base_url pointing at the gateway)"),
    ]:
        agent.with_prompt(prompt)
        with pytest.raises(AgentError) as caught:
            agent.run("hello")
        assert (caught.value.code, caught.value.message) == ("VELK_AGENT_502_PROVIDER", "provider call failed: " + reason)
    assert peer.requests() == []
