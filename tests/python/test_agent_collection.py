"""Agents in reference cycles with their own hooks, tools, session or output class are freed by the cycle
collector, with what they hold (their HTTP client's connections to the loopback model-provider peer, a
separate process, included), and a run in flight keeps working while the collector frees its agent."""

import gc
import json
import os
import weakref

import pytest

from velk._velk.agent import Agent
from velk.prompt import Prompt

from agent_support import Tool


class Marker:
    """Held only by an agent's cycle: alive as long as the cycle is."""


def hook_closing_over(held):
    """A hook callback whose closure holds `held`: it counts its calls there and keeps every payload."""
    def count(context, *payload):
        held["calls"] = held.get("calls", 0) + 1
    return count


def tool_of(name, fn):
    tool = Tool(name)
    tool.fn = fn
    return tool


class Session:
    """A session object holding the agent's cycle."""

    def __init__(self, held):
        self.held = held

    def recent(self, session_id, limit):
        return []

    def append(self, session_id, turn):
        pass


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))


def chat_agent(peer, **kwargs):
    return Agent(prompt=Prompt.openai_chat("gpt-4o", system="Be brief."), provider_base_url=peer.origin + "/v1",
                 provider_api_key="sk-loop", **kwargs)


def hooked_by_constructor(peer, held):
    return chat_agent(peer, after_model_callback=hook_closing_over(held))


def hooked_by_registration(peer, held):
    agent = chat_agent(peer)
    agent.add_before_model(hook_closing_over(held))
    return agent


def tool_by_constructor(peer, held):
    return chat_agent(peer, tools=[tool_of("look", lambda **kwargs: held)])


def tool_by_registration(peer, held):
    agent = chat_agent(peer)
    agent.add_tool(tool_of("look", lambda **kwargs: held))
    return agent


def session_object(peer, held):
    agent = chat_agent(peer)
    agent.with_session(Session(held))
    return agent


def output_class(peer, held):
    return chat_agent(peer, output_type=type("Output", (), {"held": held}))


CYCLES = [hooked_by_constructor, hooked_by_registration, tool_by_constructor, tool_by_registration, session_object,
          output_class]


@pytest.fixture
def peer(fake_peer):
    return fake_peer(dialect="model_providers", plain=True, max_lifetime=120)


def run_and_drop_cyclic_agents(peer, count, markers):
    for index in range(count):
        held = {"marker": Marker()}
        agent = CYCLES[index % len(CYCLES)](peer, held)
        held["agent"] = agent
        assert agent.run("hello", session_id="s1").output == "echo: hello"
        markers.append(weakref.ref(held["marker"]))
        del agent, held
        if index % 100 == 0:
            gc.collect()
    gc.collect()


def test_agents_in_cycles_with_their_callables_are_freed_with_their_connections(peer):
    markers = []
    # The shared runtime and the first connections settle in before the count starts.
    run_and_drop_cyclic_agents(peer, 2 * len(CYCLES), markers)
    settled = open_descriptors()
    run_and_drop_cyclic_agents(peer, 1000, markers)
    assert [marker for marker in markers if marker() is not None] == []
    assert open_descriptors() - settled <= 8


def tool_call_reply(call_id, name, arguments):
    message = {"role": "assistant", "content": None, "tool_calls": [
        {"id": call_id, "type": "function", "function": {"name": name, "arguments": json.dumps(arguments)}}]}
    completion = {"id": "chatcmpl-tools", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                  "choices": [{"index": 0, "message": message, "finish_reason": "tool_calls"}]}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(completion)}


def test_a_run_completes_when_its_tool_drops_the_last_outside_reference_and_collects(peer):
    outside = []

    def drop_and_collect():
        outside.clear()
        gc.collect()
        return {"collected": True}

    def build_cycle():
        held = {"marker": Marker()}
        held["agent"] = chat_agent(peer, tools=[tool_of("drop", drop_and_collect)])
        held["agent"].add_after_tool(hook_closing_over(held))
        outside.append(held["agent"])
        return weakref.ref(held["marker"])

    marker = build_cycle()
    peer.script("POST /v1/chat/completions", tool_call_reply("call_1", "drop", {}))
    run = outside[0].run("collect now")
    assert (run.output, run.iterations, outside) == ("echo: collect now", 2, [])
    [_, _, tool_turn, _] = run.conversation["turns"]
    assert tool_turn == {"type": "tool_result", "call_id": "call_1", "ok": True, "content": {"collected": True}}
    del run
    gc.collect()
    assert marker() is None


class Box:
    """A cycle of its own that holds an agent; the agent holds nothing of it."""

    def __init__(self, agent):
        self.agent = agent
        self.itself = self


def test_a_delegated_run_keeps_working_after_the_collector_frees_its_agent(peer):
    outside = {}
    collected = []
    hooked = []

    def drop_and_collect():
        box = weakref.ref(outside.pop("box"))
        gc.collect()
        collected.append(box() is None)
        return {"done": True}

    inner = chat_agent(peer, tools=[tool_of("drop", drop_and_collect)],
                       after_model_callback=lambda context, response: hooked.append(context.iteration))
    outer = chat_agent(peer, tools=[inner.as_tool(description="The inner agent.")])
    delegate_name = outer.tool_names[0]
    outside["box"] = Box(inner)
    del inner
    peer.script("POST /v1/chat/completions", tool_call_reply("call_outer", delegate_name, {"input": "inner task"}),
                tool_call_reply("call_inner", "drop", {}))
    run = outer.run("delegate it")
    # The inner agent was freed in its own tool; its run went on with its hook and tool results.
    assert collected == [True]
    assert hooked == [0, 1]
    assert (run.output, run.iterations) == ("echo: delegate it", 2)
    [_, _, delegated, _] = run.conversation["turns"]
    assert delegated == {"type": "tool_result", "call_id": "call_outer", "ok": True, "content": "echo: inner task"}
