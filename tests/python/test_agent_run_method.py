"""Agent.run over the mock provider, and the in-place methods of Agent."""

import json
import threading

import pytest

from velk._velk.agent import Agent, AgentError, AgentRun, FinishReason, MockProvider, RunConfig, VelkError
from velk.prompt import Prompt

from agent_support import Tool


def mock_prompt(model="mock-model"):
    return Prompt("Be brief.", model, provider="mock")


def mock_agent(*answers, **kwargs):
    mock = MockProvider(list(answers))
    return Agent(prompt=mock_prompt(), mock_provider=mock, **kwargs), mock


class Session:
    def __init__(self):
        self.calls = []

    def recent(self, session_id, limit):
        self.calls.append(("recent", session_id))
        return []

    def append(self, session_id, turn):
        self.calls.append(("append", session_id))


def user_turns(run):
    return [turn["content"] for turn in run.conversation["turns"] if turn["type"] == "user"]


def test_a_run_answers_from_the_queue_then_echoes():
    agent, mock = mock_agent("first answer")
    run = agent.run("hello")
    assert isinstance(run, AgentRun)
    assert (run.output, run.iterations, run.parsed, run.error) == ("first answer", 1, None, None)
    assert mock.remaining == 0
    assert agent.run(input="again").output == "again"
    mock.push("pushed later")
    assert agent.run("x").output == "pushed later"


class Dumpable:
    def model_dump(self):
        return {"z": [1, None], "a": "é"}


@pytest.mark.parametrize("value, text", [
    ({"b": 1, "a": [1, 2]}, '{"b":1,"a":[1,2]}'),
    ([1, 2], "[1,2]"),
    (None, "null"),
    (42, "42"),
    (True, "true"),
    (Dumpable(), '{"z":[1,null],"a":"é"}'),
    ("plain text", "plain text"),
])
def test_input_values_reach_the_loop_as_text(value, text):
    agent, _ = mock_agent()
    run = agent.run(value)
    assert user_turns(run) == [text]
    assert run.output == text


def test_input_that_does_not_convert_stops_before_any_model_call():
    agent, mock = mock_agent("kept")
    with pytest.raises(VelkError):
        agent.run(2 ** 64)
    with pytest.raises(AgentError) as caught:
        agent.run("bad \ud800 text")
    error = caught.value
    assert (error.code, error.details["argument"]) == ("VELK_AGENT_422_INVALID_ARGUMENT", "input")
    assert error.message.startswith("invalid argument 'input': UnicodeEncodeError: ")
    assert mock.remaining == 1


def test_argument_types_of_run():
    agent, _ = mock_agent()
    with pytest.raises(TypeError) as caught:
        agent.run("x", session_id=1)
    assert str(caught.value) == "argument 'session_id': 'int' object is not an instance of 'str'"
    with pytest.raises(TypeError) as caught:
        agent.run("x", execution_route=[("kind", "native")])
    assert str(caught.value) == "argument 'execution_route': 'list' object is not an instance of 'dict'"
    with pytest.raises(TypeError):
        agent.run("x", None)


def test_an_output_type_that_is_not_callable_fails_after_the_whole_run():
    session = Session()
    agent, mock = mock_agent("answer", session=session)
    with pytest.raises(AgentError) as caught:
        agent.run("x", session_id="s", output_type=42)
    assert (caught.value.code, caught.value.message) == (
        "VELK_AGENT_422_INVALID_ARGUMENT",
        "invalid argument 'output_type': must be a callable class (e.g. a pydantic.BaseModel subclass)")
    assert mock.remaining == 0
    assert ("append", "s") in session.calls


def test_no_structured_output_leaves_parsed_empty():
    agent, _ = mock_agent('{"a": 1}')
    assert agent.run("x", output_type=dict).parsed is None


def test_the_session_id_reaches_the_session_even_when_empty():
    session = Session()
    agent, _ = mock_agent(session=session)
    agent.run("x", session_id="")
    assert session.calls[0] == ("recent", "")
    assert ("append", "") in session.calls
    session.calls.clear()
    agent.run("x")
    assert session.calls == []


def test_a_route_override_applies_to_one_run_only():
    agent, _ = mock_agent()
    with pytest.raises(AgentError) as caught:
        agent.run("x", execution_route={"kind": "velk_gateway", "deployment": "prod-east"})
    assert "execution_route" in caught.value.message
    assert agent.run("x").output == "x"
    with pytest.raises(VelkError) as caught:
        agent.run("x", execution_route={"kind": "elsewhere"})
    assert caught.value.code == "VELK_SPEC_400_VALIDATION"


def test_with_run_config_refuses_other_values_and_changes_nothing():
    agent, _ = mock_agent()
    with pytest.raises(TypeError) as caught:
        agent.with_run_config({"max_iterations": 1})
    assert str(caught.value) == "argument 'run_config': 'dict' object is not an instance of 'RunConfig'"
    assert agent.with_run_config(RunConfig(max_iterations=3)) is None
    assert agent.run("x").output == "x"


def test_set_tools_and_add_tool():
    agent, _ = mock_agent(tools=[Tool("a")])
    assert agent.add_tool(Tool("a")) is None
    assert agent.tool_names == ["a", "a"]
    with pytest.raises(TypeError) as caught:
        agent.set_tools("ab")
    assert str(caught.value) == "argument 'tools': Can't extract `str` to `Vec`"
    with pytest.raises(VelkError) as caught:
        agent.set_tools([Tool("b"), object()])
    assert caught.value.code == "VELK_TOOL_400_INVALID_SCHEMA"
    assert agent.tool_names == ["a", "a"]
    agent.set_tools((Tool("c"), Tool("d")))
    assert agent.tool_names == ["c", "d"]
    agent.set_tools([])
    assert agent.tool_names == []


def test_with_session_replaces_the_memory():
    agent, _ = mock_agent()
    with pytest.raises(AgentError) as caught:
        agent.with_session(None)
    assert "recent" in caught.value.message
    session = Session()
    agent.with_session(session)
    agent.run("x", session_id="s")
    assert session.calls[0] == ("recent", "s")


def test_with_prompt_retargets_the_agent():
    agent, _ = mock_agent()
    original_id = agent.id
    with pytest.raises(AgentError) as caught:
        agent.with_prompt({"provider": "openai"})
    assert caught.value.message == ("invalid argument 'prompt': 'dict' object is not an instance of 'Prompt'")
    assert agent.with_prompt(Prompt("Be brief.", "gpt-4o", provider="openai")) is None
    assert (agent.provider, agent.model, agent.id) == ("openai", "gpt-4o", original_id)


def test_in_place_methods_fail_while_a_run_holds_the_agent():
    seen = []
    holder = {}

    class Meddling(Session):
        def recent(self, session_id, limit):
            agent = holder["agent"]
            for change in (lambda: agent.add_tool(Tool("late")), lambda: agent.with_session(Session())):
                try:
                    change()
                except RuntimeError as error:
                    seen.append(str(error))
            seen.append(agent.model)  # properties stay readable meanwhile
            return []

    agent, _ = mock_agent(session=Meddling())
    holder["agent"] = agent
    agent.run("x", session_id="s")
    assert seen == ["Already borrowed", "Already borrowed", "mock-model"]
    assert agent.tool_names == []
    agent.add_tool(Tool("after"))
    assert agent.tool_names == ["after"]


def test_runs_from_several_threads_at_once():
    agent, mock = mock_agent()
    outputs = {}
    errors = []

    def run(index):
        try:
            outputs[index] = agent.run(f"input {index}").output
        except Exception as error:  # noqa: BLE001 - reported below
            errors.append(error)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    assert errors == []
    assert outputs == {index: f"input {index}" for index in range(8)}


def test_constructor_callbacks_join_their_hook_lists():
    calls = []

    def hook(point, result=None):
        def called(context, *payload):
            calls.append(point)
            return result
        return called

    agent, _ = mock_agent(before_agent_callback=hook("before_agent", "changed input"),
                          after_agent_callback=hook("after_agent"),
                          before_model_callback=hook("before_model"),
                          after_model_callback=hook("after_model"),
                          before_tool_callback=hook("before_tool"),
                          after_tool_callback=hook("after_tool"))
    agent.add_before_model(hook("added before_model"))
    run = agent.run("input")
    assert run.output == "changed input"
    assert calls == ["before_agent", "before_model", "added before_model", "after_model", "after_agent"]


def test_a_callback_that_is_not_callable_is_accepted_until_it_is_called():
    agent, _ = mock_agent(after_model_callback=42)
    assert agent.run("x").finish_reason == FinishReason.CallbackAborted


def test_a_hook_of_a_run_cannot_change_its_agent():
    seen = []
    agent, _ = mock_agent()

    def before_model(context, request):
        try:
            agent.add_tool(Tool("late"))
        except RuntimeError as error:
            seen.append(str(error))

    agent.add_before_model(before_model)
    agent.run("x")
    assert seen == ["Already borrowed"]
    assert agent.tool_names == []
