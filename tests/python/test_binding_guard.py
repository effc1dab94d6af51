"""The entry guard: errors, panics, the record of lock ownership, blocking calls."""

import os
import subprocess
import sys
import threading
import time
import weakref

import pytest


def _panic_class(raised):
    return type(raised.value)


def test_untyped_native_exception_becomes_the_panic_exception(probe):
    with pytest.raises(BaseException) as raised:
        try:
            probe.panic("boom")
        except Exception:  # a panic must pass handlers for Exception
            pytest.fail("a handler for Exception caught the panic")
    panic = _panic_class(raised)
    assert panic.__name__ == "NativePanic"
    assert issubclass(panic, BaseException) and not issubclass(panic, Exception)
    assert str(raised.value) == "boom"
    assert raised.value.args == ("boom",)


def test_panic_without_text_carries_the_generic_text(probe):
    with pytest.raises(BaseException) as raised:
        probe.panic_without_text()
    assert _panic_class(raised).__name__ == "NativePanic"
    assert str(raised.value) == "native code panicked"


def test_panic_class_is_one_object_per_process(probe):
    with pytest.raises(BaseException) as first:
        probe.panic("a")
    with pytest.raises(BaseException) as second:
        probe.Counter(1).visit(lambda: probe.panic("b"))
    assert type(first.value) is type(second.value)


def test_panic_travelling_through_python_is_printed_and_resumed(probe, capfd):
    def inner():
        probe.panic("deep")

    with pytest.raises(BaseException) as raised:
        probe.call(inner)
    assert _panic_class(raised).__name__ == "NativePanic"
    assert str(raised.value) == "deep"
    err = capfd.readouterr().err
    assert "A native panic passed through Python code" in err
    assert "in inner" in err  # the Python traceback of the panic


def test_python_exception_raised_in_a_callback_passes_unchanged(probe):
    error = ValueError("from python")

    def fail():
        raise error

    with pytest.raises(ValueError) as raised:
        probe.call(fail)
    assert raised.value is error
    assert probe.call(lambda: 7) == 7


def test_the_failure_translator_raises_typed_native_errors(probe):
    with pytest.raises(LookupError) as raised:
        probe.fail_typed("no such card")
    assert type(raised.value) is LookupError
    assert str(raised.value) == "no such card"


def test_a_module_has_one_failure_translator(probe):
    with pytest.raises(BaseException) as raised:
        probe.set_second_translator()
    assert _panic_class(raised).__name__ == "NativePanic"
    assert str(raised.value) == "a module has one failure translator; a second one was set"
    # The first stays in place.
    with pytest.raises(LookupError):
        probe.fail_typed("still translated")


def _run_with_probe(probe_dir, code):
    env = dict(os.environ, PYTHONPATH=str(probe_dir))
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60, env=env)


def test_failure_while_setting_the_outcome_aborts_the_process(probe_dir):
    done = _run_with_probe(probe_dir, "import _velk_binding_probe as p; p.fail_in_outcome(); print('survived')")
    assert done.returncode == -6  # SIGABRT
    assert "uncaught panic at ffi boundary" in done.stderr
    assert "survived" not in done.stdout


def test_record_of_lock_ownership_follows_entries_and_releases(probe):
    assert probe.holds_interpreter() is True
    assert probe.call(probe.holds_interpreter) is True  # nested entries
    assert probe.record_around_release() == [True, False, True]


def test_releases_without_the_lock_wait_for_the_next_entry(probe):
    class Thing:
        pass

    thing = Thing()
    watch = weakref.ref(thing)
    probe.release_on_native_thread(thing)
    del thing
    assert watch() is not None  # the native thread's release is still queued
    probe.no_args()
    assert watch() is None


def test_blocking_call_lets_another_python_thread_run(probe):
    opened = []

    def opener():
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if probe.open_gate():
                opened.append(True)
                return
            time.sleep(0.01)

    thread = threading.Thread(target=opener)
    thread.start()
    try:
        assert probe.wait_for_gate(10.0) is True
    finally:
        thread.join(timeout=15)
    assert opened == [True]


def test_blocking_call_times_out_alone(probe):
    assert probe.wait_for_gate(0.05) is False
    assert probe.open_gate() is False
