"""Registration of Python hooks on an agent and the two agent-level points,
before_agent and after_agent, through the boundary probe's `HookedAgent` (whose
add_* methods are the agent's registration functions)."""

import gc
import threading
import time
import weakref

import pytest

from hook_support import chat_answer, error_of, user_messages

RETURN_TYPE = "VELK_AGENT_422_CALLBACK_RETURN_TYPE"
REPLACEMENT = {"output": "replaced", "iterations": 3, "finish_reason": "timeout", "conversation": {"turns": []}}


def agent_answering(boundary, *texts):
    return boundary.HookedAgent([chat_answer(text) for text in texts])


# --- registration ------------------------------------------------------------------------


def test_hooks_run_in_registration_order_and_a_function_may_be_added_twice(boundary):
    agent = agent_answering(boundary, "ok")
    calls = []

    def first(context, text):
        calls.append(("first", text))
        return text + "+1"

    def second(context, text):
        calls.append(("second", text))

    agent.add_before_agent(first)
    agent.add_before_agent(callback=second)
    agent.add_before_agent(first)
    agent.run("hi")
    assert calls == [("first", "hi"), ("second", "hi+1"), ("first", "hi+1")]
    assert user_messages(agent.requests()[0]) == ["hi+1+1"]


def test_registration_takes_any_object_and_needs_the_callback(boundary):
    agent = agent_answering(boundary)
    for point in ("before_agent", "after_agent", "before_model", "after_model", "before_tool", "after_tool"):
        assert getattr(agent, "add_" + point)(42) is None
    assert agent.hook_count == 6
    with pytest.raises(TypeError):
        agent.add_before_agent()
    assert agent.hook_count == 6


def test_a_non_callable_before_agent_hook_aborts_the_run_before_any_iteration(boundary):
    agent = agent_answering(boundary, "ok")
    agent.add_before_agent("not callable")
    run = agent.run("hi")
    assert run.finish_reason == boundary.FinishReason.CallbackAborted
    assert run.iterations == 0
    assert error_of(run) == (
        "VELK_AGENT_422_INVALID_ARGUMENT",
        "invalid argument 'callback': agent callback must be callable",
        {"argument": "callback", "reason": "agent callback must be callable"},
    )
    assert agent.requests() == []


def test_registering_on_the_running_agent_is_refused_inside_the_hook(boundary):
    agent = agent_answering(boundary, "ok")
    agent.add_after_agent(lambda context, run: agent.add_before_agent(print))
    run = agent.run("hi")
    assert run.finish_reason == boundary.FinishReason.CallbackAborted
    code, message, details = error_of(run)
    assert (code, message) == ("VELK_AGENT_422_VALIDATION", "RuntimeError: Already borrowed")
    assert details["python_exception"] == "RuntimeError"
    assert agent.hook_count == 1


class Callback:
    def __call__(self, context, text):
        return None


def test_the_callable_is_released_with_the_last_agent_that_lists_it(boundary):
    agent = agent_answering(boundary, "ok")
    callback = Callback()
    alive = weakref.ref(callback)
    agent.add_before_agent(callback)
    del callback
    agent.run("hi")
    assert alive() is not None
    del agent
    gc.collect()
    boundary.HookedAgent([])  # any entry applies the releases a thread without the lock deferred
    assert alive() is None


def test_runs_on_several_threads_each_call_their_own_hooks(boundary):
    results = {}

    def run_one(name):
        agent = agent_answering(boundary, "answer " + name)

        def hook(context, text):
            time.sleep(0.05)  # the other runs go on meanwhile
            return f"{text} from {name}"

        agent.add_before_agent(hook)
        run = agent.run("hi")
        results[name] = (run.output, user_messages(agent.requests()[0]))

    threads = [threading.Thread(target=run_one, args=(name,)) for name in ("a", "b", "c")]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=30)
    assert not any(thread.is_alive() for thread in threads)
    assert results == {name: ("answer " + name, ["hi from " + name]) for name in ("a", "b", "c")}


# --- before_agent ------------------------------------------------------------------------


class Shouting(str):
    pass


@pytest.mark.parametrize(
    "returned, sent",
    [(None, "hi"), ("", ""), ("new text", "new text"), (Shouting("LOUD"), "LOUD")],
)
def test_before_agent_keeps_or_replaces_the_input(boundary, returned, sent):
    agent = agent_answering(boundary, "ok")
    agent.add_before_agent(lambda context, text: returned)
    run = agent.run("hi")
    assert run.output == "ok"
    assert user_messages(agent.requests()[0]) == [sent]


@pytest.mark.parametrize(
    "returned, source",
    [
        (42, "TypeError: 'int' object is not an instance of 'str'"),
        (b"bytes", "TypeError: 'bytes' object is not an instance of 'str'"),
        ("\ud800", "UnicodeEncodeError: "),
    ],
)
def test_before_agent_refuses_what_is_not_text(boundary, returned, source):
    agent = agent_answering(boundary, "ok")
    agent.add_before_agent(lambda context, text: returned)
    run = agent.run("hi")
    assert (run.finish_reason, run.iterations) == (boundary.FinishReason.CallbackAborted, 0)
    code, message, details = error_of(run)
    assert code == RETURN_TYPE
    assert details["source"].startswith(source)
    assert message == "callback returned wrong type: " + details["source"]
    assert agent.requests() == []


def test_a_coded_exception_in_before_agent_aborts_with_its_code(boundary):
    class Abort(Exception):
        code = "VELK_AGENT_499_CALLBACK_ABORTED"
        message = "not today"

    def hook(context, text):
        raise Abort()

    agent = agent_answering(boundary, "ok")
    after = []
    agent.add_before_agent(hook)
    agent.add_after_agent(lambda *args: after.append(args))
    run = agent.run("hi")
    assert error_of(run)[:2] == ("VELK_AGENT_499_CALLBACK_ABORTED", "not today")
    assert (run.iterations, after) == (0, [])


# --- after_agent -------------------------------------------------------------------------


def test_after_agent_receives_a_copy_of_the_finished_run(boundary):
    agent = agent_answering(boundary, "ok")
    received = []
    agent.add_after_agent(lambda context, run: received.append(run))
    run = agent.run("hi")
    (seen,) = received
    assert type(seen).__name__ == "AgentRun"
    assert seen is not run
    assert (seen.output, seen.iterations, seen.finish_reason) == ("ok", 1, boundary.FinishReason.ModelStopped)
    assert seen.parsed is None
    assert seen.conversation == run.conversation
    assert (seen.tokens_in, seen.tokens_out) == (5, 7)


@pytest.mark.parametrize("extra", [{}, {"note": "ignored"}])
def test_after_agent_replaces_the_run_with_a_run_read_from_its_json_form(boundary, extra):
    agent = agent_answering(boundary, "ok")
    agent.add_after_agent(lambda context, run: {**REPLACEMENT, **extra})
    run = agent.run("hi")
    assert (run.finish_reason, run.output, run.iterations) == (boundary.FinishReason.Timeout, "replaced", 3)
    assert run.conversation == {"turns": []}
    assert (run.error, run.structured_output, run.provider_response) == (None, None, None)
    assert (run.tokens_in, run.tokens_out) == (0, 0)


def without(name):
    return {key: value for key, value in REPLACEMENT.items() if key != name}


@pytest.mark.parametrize(
    "make, reason",
    [
        (lambda run: without("iterations"), "missing field `iterations`"),
        (lambda run: {**REPLACEMENT, "finish_reason": "done"},
         "unknown variant `done`, expected one of `model_stopped`, `max_iterations`, `callback_aborted`, "
         "`provider_error`, `tool_error`, `timeout`"),
        (lambda run: run, 'invalid type: string "AgentRun(finish_reason=ModelStopped, output=\\"ok\\", '
                          'iterations=1)", expected struct AgentRun'),
        (lambda run: {**REPLACEMENT, "finish_reason": run.finish_reason}, "unknown variant `FinishReason.ModelStopped`"),
        (lambda run: {**REPLACEMENT, "error": RuntimeError("x")}, "invalid type: string \"x\""),
    ],
    ids=["missing iterations", "unknown finish reason", "the run object", "a FinishReason object", "an exception"],
)
def test_after_agent_refuses_what_does_not_read_as_a_run(boundary, make, reason):
    agent = agent_answering(boundary, "ok")
    agent.add_after_agent(lambda context, run: make(run))
    run = agent.run("hi")
    assert run.finish_reason == boundary.FinishReason.CallbackAborted
    code, message, details = error_of(run)
    assert code == RETURN_TYPE
    assert message.startswith(
        "callback returned wrong type: AgentError: agent '<python>' returned a non-JSON structured response: ")
    assert reason in message
    assert details == {"source": message[len("callback returned wrong type: "):]}
    # The aborted run is built from the run the hooks saw.
    assert run.iterations == 1
    assert run.conversation["turns"][-1]["type"] == "assistant"


def test_a_replacement_built_from_the_received_run_works(boundary):
    agent = agent_answering(boundary, "ok")

    def hook(context, run):
        return {"output": run.output + "!", "iterations": run.iterations, "finish_reason": "model_stopped",
                "conversation": run.conversation, "structured_output": {"k": 1}}

    agent.add_after_agent(hook)
    run = agent.run("hi")
    assert (run.output, run.iterations, run.structured_output) == ("ok!", 1, {"k": 1})
    assert run.conversation["turns"][-1]["type"] == "assistant"
