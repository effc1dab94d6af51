"""Blocking calls on the shared runtime: threads, the interpreter lock, trace context."""

import os
import subprocess
import sys
import textwrap
import threading
import time

import pytest
from opentelemetry import trace
from opentelemetry.sdk.trace import TracerProvider
from opentelemetry.trace import NonRecordingSpan, SpanContext, TraceFlags, TraceState

from agent_support import Tool, tool_calls_agent


@pytest.fixture(scope="module")
def probe(convert_probe):
    return convert_probe


def test_import_starts_no_thread_and_the_first_blocking_call_starts_the_workers(probe_dir):
    script = textwrap.dedent(
        """
        import os, sys
        sys.path.insert(0, sys.argv[1])
        def threads():
            return len(os.listdir("/proc/self/task"))
        before_import = threads()
        import _velk_convert_probe as probe
        after_import = threads()
        built_at_import = probe.shared_runtime_is_built()
        workers = probe.blocking_sleep(0)
        after_first = threads()
        probe.blocking_sleep(0)
        after_second = threads()
        print(before_import, after_import, built_at_import, workers, after_first, after_second)
        """
    )
    result = subprocess.run(
        [sys.executable, "-c", script, str(probe_dir)], capture_output=True, text=True, timeout=60, check=True
    )
    before_import, after_import, built, workers, after_first, after_second = result.stdout.split()
    cores = len(os.sched_getaffinity(0))
    assert after_import == before_import
    assert built == "False"
    assert int(workers) == cores
    assert int(after_first) == int(before_import) + cores
    assert after_second == after_first


def _hex_ids(span_context):
    return format(span_context.trace_id, "032x"), format(span_context.span_id, "016x")


def test_the_callers_current_span_is_the_trace_context_of_the_operation_and_its_tasks(probe):
    tracer = TracerProvider().get_tracer("velk.tests")
    with tracer.start_as_current_span("caller") as span:
        inside, spawned = probe.trace_seen_in_blocking_call()
    trace_id, span_id = _hex_ids(span.get_span_context())
    flags = int(span.get_span_context().trace_flags)
    assert flags & TraceFlags.SAMPLED
    assert inside == (trace_id, span_id, flags, "")
    assert spawned == inside


def test_trace_flags_and_trace_state_are_read(probe):
    context = SpanContext(
        trace_id=0x0AF7651916CD43DD8448EB211C80319C,
        span_id=0x00F067AA0BA902B7,
        is_remote=True,
        trace_flags=TraceFlags(0),
        trace_state=TraceState([("vendor", "v1"), ("other", "x")]),
    )
    with trace.use_span(NonRecordingSpan(context)):
        inside, _ = probe.trace_seen_in_blocking_call()
    assert inside == ("0af7651916cd43dd8448eb211c80319c", "00f067aa0ba902b7", 0, "vendor=v1,other=x")


def test_no_valid_span_gives_no_trace_context(probe):
    assert probe.trace_seen_in_blocking_call() == (None, None)
    with trace.use_span(NonRecordingSpan(trace.INVALID_SPAN_CONTEXT)):
        assert probe.trace_seen_in_blocking_call() == (None, None)


def test_a_failing_span_lookup_is_dropped(probe, monkeypatch):
    def broken():
        raise RuntimeError("tracing is broken")

    monkeypatch.setattr(trace, "get_current_span", broken)
    assert probe.trace_seen_in_blocking_call() == (None, None)


def test_other_python_threads_run_while_a_call_blocks(probe):
    ticks = 0
    stop = threading.Event()

    def count():
        nonlocal ticks
        while not stop.is_set():
            ticks += 1
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    try:
        time.sleep(0.05)
        before = ticks
        probe.blocking_sleep(0.4)
        during = ticks - before
    finally:
        stop.set()
        counter.join()
    assert during > 20


def test_python_threads_block_concurrently(probe):
    threads = [threading.Thread(target=probe.blocking_sleep, args=(0.5,)) for _ in range(4)]
    start = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert time.monotonic() - start < 1.5


def test_a_failing_operation_raises_its_error(probe):
    with pytest.raises(probe.VelkError) as raised:
        probe.blocking_failure("bad input")
    error = raised.value
    assert (error.code, error.message, error.details) == ("VELK_SPEC_400_VALIDATION", "bad input", {"field": "probe"})
    # The lock is held again: Python keeps working after the failure.
    assert probe.blocking_sleep(0) >= 1


def test_a_blocking_call_from_a_runtime_worker_is_refused(probe):
    calls = []

    def callback():
        calls.append(1)
        probe.blocking_sleep(0)

    raised = probe.call_from_runtime_worker(callback)
    assert calls == [1]
    # An internal fault: the panic exception, which handlers for Exception let pass.
    assert raised == "NativePanic: cannot block on the runtime from a thread that is already driving it"
    assert probe.call_from_runtime_worker(lambda: None) is None


def test_callbacks_on_a_runtime_worker_share_its_python_thread_state():
    # A worker keeps one Python thread state: a thread-local value the first tool
    # call on a worker sets is there for every later call on the same worker.
    local = threading.local()
    calls, first_calls_per_thread = [], []

    def lookup(**arguments):
        calls.append(threading.get_ident())
        if not hasattr(local, "seen"):
            local.seen = True
            first_calls_per_thread.append(threading.get_ident())
        return "ok"

    tool = Tool("lookup")
    tool.fn = lookup
    run = tool_calls_agent(tool, 5).run("go")
    assert (run.output, run.iterations, len(calls)) == ("done", 6, 15)
    assert threading.get_ident() not in calls
    assert sorted(first_calls_per_thread) == sorted(set(calls))


def test_the_interpreter_exits_cleanly_after_workers_called_back_into_it():
    script = textwrap.dedent(
        """
        import sys
        sys.path.insert(0, sys.argv[1])
        from agent_support import Tool, tool_calls_agent
        runs = [tool_calls_agent(Tool("lookup"), 3).run("go") for _ in range(4)]
        print([run.output for run in runs])
        """
    )
    tests = os.path.dirname(os.path.abspath(__file__))
    result = subprocess.run([sys.executable, "-c", script, tests], capture_output=True, text=True, timeout=60)
    assert (result.returncode, result.stdout, result.stderr) == (0, "['done', 'done', 'done', 'done']\n", "")
