"""Python tools, hooks and sessions that block, wait or are coroutines, as runs meet them."""

import json
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import pytest

from velk._velk.agent import Agent, AgentError, MockProvider, RunConfig
from velk.prompt import Prompt, ProviderResponse


class Tool:
    def __init__(self, name, fn):
        self.name = name
        self.description = "a tool"
        self.input_schema = {"type": "object"}
        self.output_schema = {}
        self.fn = fn


def chat_answer(message, finish_reason):
    return ProviderResponse.model_validate_json(json.dumps(
        {"id": "r", "object": "chat.completion", "created": 0, "model": "mock-model",
         "choices": [{"index": 0, "message": message, "finish_reason": finish_reason}]}))


def one_call_agent(tool, **kwargs):
    """An agent over the mock provider whose first answer calls the tool once and whose
    second answer is "done" (an after_model callback puts both in place of the mock's)."""
    call = {"id": "c1", "type": "function", "function": {"name": tool.name, "arguments": "{}"}}
    calling = chat_answer({"role": "assistant", "content": None, "tool_calls": [call]}, "tool_calls")
    done = chat_answer({"role": "assistant", "content": "done"}, "stop")

    def scripted(context, response):
        return calling if context.iteration == 0 else done

    return Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider([]),
                 tools=[tool], after_model_callback=scripted, **kwargs)


def tool_result(run):
    return next(turn for turn in run.conversation["turns"] if turn["type"] == "tool_result")


def test_an_async_tool_is_awaited():
    async def fetch(**kwargs):
        import asyncio
        await asyncio.sleep(0.01)
        return {"fetched": True}

    run = one_call_agent(Tool("fetch", fetch)).run("go")
    assert run.output == "done"
    result = tool_result(run)
    assert (result["ok"], result["content"]) == (True, {"fetched": True})


def test_an_async_tool_that_raises_fails_its_call():
    async def broken(**kwargs):
        raise ValueError("no luck")

    result = tool_result(one_call_agent(Tool("broken", broken)).run("go"))
    assert result["ok"] is False
    assert "no luck" in result["content"]["error"]


def test_blocking_tools_of_concurrent_runs_do_not_wait_for_each_other():
    agent = one_call_agent(Tool("slow", lambda **kwargs: time.sleep(0.2) or "slept"))
    start = time.monotonic()
    assert agent.run("alone").output == "done"
    one_run = time.monotonic() - start

    outputs, errors = [], []

    def run():
        try:
            outputs.append(agent.run("together").output)
        except Exception as error:  # noqa: BLE001 - reported below
            errors.append(error)

    threads = [threading.Thread(target=run) for _ in range(60)]
    start = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=30)
    together = time.monotonic() - start
    assert errors == []
    assert outputs == ["done"] * 60
    # One after another they would take 60 runs; even a pool of 8 threads would
    # take 8 rounds. Four runs' time leaves room for a loaded machine.
    assert together < 4 * one_run, (together, one_run)


def test_the_time_out_ends_the_wait_for_a_blocking_tool():
    released = threading.Event()
    agent = one_call_agent(Tool("stuck", lambda **kwargs: released.wait(5) and "late"),
                           run_config=RunConfig(timeout_ms=100))
    start = time.monotonic()
    with pytest.raises(AgentError) as caught:
        agent.run("go")
    assert time.monotonic() - start < 1.0
    assert "timeout" in str(caught.value)
    released.set()


def test_a_blocking_hook_does_not_stall_other_runs():
    gate = threading.Event()

    def waiting_hook(context, request):
        gate.wait(5)

    blocked = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider([]),
                    before_model_callback=waiting_hook)
    free = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider([]))
    waiting = [threading.Thread(target=blocked.run, args=("held",)) for _ in range(os.cpu_count() + 2)]
    for thread in waiting:
        thread.start()
    try:
        start = time.monotonic()
        assert free.run("free").output == "free"
        assert time.monotonic() - start < 1.0
    finally:
        gate.set()
        for thread in waiting:
            thread.join(timeout=10)


def test_a_tool_may_run_another_agent():
    inner = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider(["inner says hi"]))
    result = tool_result(one_call_agent(Tool("ask", lambda **kwargs: inner.run("hello").output)).run("go"))
    assert (result["ok"], result["content"]) == (True, "inner says hi")


def test_a_tool_may_call_a_delegate_tools_function():
    inner = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider(["delegated"]))
    delegate = inner.as_tool()
    result = tool_result(one_call_agent(Tool("ask", lambda **kwargs: delegate.fn({"input": "x"}))).run("go"))
    assert (result["ok"], result["content"]) == (True, "delegated")


@pytest.mark.parametrize("raised", [KeyboardInterrupt, SystemExit])
def test_an_interrupt_raised_by_a_hook_reaches_the_caller(raised):
    def interrupting(context, request):
        raise raised()

    agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider([]),
                  before_model_callback=interrupting)
    with pytest.raises(raised):
        agent.run("go")


def test_an_interrupt_raised_by_a_tool_reaches_the_caller():
    def interrupting(**kwargs):
        raise KeyboardInterrupt()

    with pytest.raises(KeyboardInterrupt):
        one_call_agent(Tool("stop", interrupting)).run("go")


CTRL_C_SCRIPT = textwrap.dedent("""
    import json, sys, time
    from velk._velk.agent import Agent, MockProvider
    from velk.prompt import Prompt, ProviderResponse

    started = time.monotonic()
    def slow_hook(context, request):
        print("waiting", flush=True)
        time.sleep(30)

    agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider([]),
                  before_model_callback=slow_hook)
    try:
        agent.run("go")
    except KeyboardInterrupt:
        print("interrupted after %.1f" % (time.monotonic() - started), flush=True)
        sys.exit(3)
""")


def test_ctrl_c_interrupts_a_blocked_run():
    process = subprocess.Popen([sys.executable, "-c", CTRL_C_SCRIPT], stdout=subprocess.PIPE, text=True)
    try:
        assert process.stdout.readline().strip() == "waiting"
        process.send_signal(signal.SIGINT)
        out, _ = process.communicate(timeout=10)
    finally:
        process.kill()
    assert process.returncode == 3
    assert out.startswith("interrupted after")
    assert float(out.split()[-1]) < 5
