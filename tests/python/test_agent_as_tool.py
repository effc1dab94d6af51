"""Agent.as_tool: the delegate tool object, its direct calls, and delegation
from one agent to another through the loop."""

import json

import pytest

from velk._velk.agent import Agent, MockProvider, ToolError, VelkError
from velk.agent.tool import _ToolCallable
from velk.prompt import Prompt


def mock_agent(*answers, **kwargs):
    mock = MockProvider(list(answers))
    return Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=mock, **kwargs), mock


def test_the_tool_object_and_its_keywords():
    agent, _ = mock_agent(id="helper-agent")
    tool = agent.as_tool()
    assert isinstance(tool, _ToolCallable)
    assert (tool.name, tool.description) == ("helper-agent", "Delegate to agent helper-agent")
    assert tool.input_schema == {"type": "object", "properties": {"input": {"type": "string"}},
                                 "required": ["input"]}
    assert list(tool.input_schema) == ["type", "properties", "required"]
    assert tool.output_schema == {"type": "string"}
    assert type(tool.fn).__name__ == "_ToolInvoker"
    assert agent.as_tool(description="").description == ""
    assert agent.as_tool(description="Ask the helper.").description == "Ask the helper."
    with pytest.raises(TypeError) as caught:
        agent.as_tool(description=1)
    assert str(caught.value) == "argument 'description': 'int' object is not an instance of 'str'"
    with pytest.raises(TypeError):
        agent.as_tool("positional")


def test_calling_the_invoker_runs_a_snapshot_of_the_agent():
    agent, _ = mock_agent("from the helper")
    tool = agent.as_tool()
    agent.with_prompt(Prompt("Be brief.", "gpt-4o", provider="openai"))
    assert tool.fn({"input": "hello"}) == "from the helper"
    assert tool.fn({"input": "hello"}) == "hello"
    with pytest.raises(ToolError) as caught:
        tool.fn({"text": "hello"})
    assert "missing 'input' field (AgentDelegateTool requires string input)" in caught.value.message
    assert tool(input="called as a tool object") == "called as a tool object"


def test_an_agent_delegates_to_another_through_the_loop(fake_peer):
    peer = fake_peer(dialect="model_providers", plain=True, max_lifetime=120)
    helper, helper_mock = mock_agent("helper says hi", id="helper")
    call = {"id": "call_1", "type": "function", "function": {"name": "helper", "arguments": '{"input": "hi?"}'}}
    completion = {"id": "c", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                  "choices": [{"index": 0, "finish_reason": "tool_calls",
                               "message": {"role": "assistant", "content": None, "tool_calls": [call]}}]}
    peer.script("POST /v1/chat/completions",
                {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(completion)})
    lead = Agent(prompt=Prompt("Delegate.", "gpt-4o", provider="openai"), tools=[helper.as_tool()],
                 provider_base_url=peer.origin + "/v1", provider_api_key="sk-loop")
    assert lead.tool_names == ["helper"]
    run = lead.run("ask the helper")
    assert run.output == "echo: ask the helper"
    assert helper_mock.remaining == 0
    results = [turn for turn in run.conversation["turns"] if turn["type"] == "tool_result"]
    assert [(turn["call_id"], turn["ok"], turn["content"]) for turn in results] == [
        ("call_1", True, "helper says hi")]
