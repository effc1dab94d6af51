"""Module assembly: names in order, submodules, functions, import side effects."""

import sys

import pytest


def test_names_are_listed_in_all_in_the_order_added(probe):
    assert probe.__all__ == [
        "no_args", "one", "echo", "three", "pos_only", "keywords", "collect", "join_texts", "call", "panic",
        "panic_without_text", "fail_typed", "fail_in_outcome", "holds_interpreter", "record_around_release",
        "release_on_native_thread", "wait_for_gate", "open_gate", "make_token", "make_broken_class", "is_broken",
        "set_lazy_hook", "lazy_class", "enter_module", "literal_defaults", "set_second_translator", "annotated",
        "counters", "_typed_signatures", "Counter", "Holder", "Token", "extras",
    ]
    for name in probe.__all__:
        assert hasattr(probe, name)


def test_submodule_is_added_under_its_short_name_and_entered_in_sys_modules(probe):
    assert probe.extras.__name__ == "extras"
    assert sys.modules["_velk_binding_probe.extras"] is probe.extras
    assert probe.extras.__all__ == ["ping"]
    assert probe.extras.ping() == "pong"


def test_entering_a_module_replaces_the_entry_and_refuses_other_objects(probe, monkeypatch):
    import types

    replacement = types.ModuleType("replacement")
    monkeypatch.setitem(sys.modules, "_velk_binding_probe.entered", types.ModuleType("old"))
    probe.enter_module("_velk_binding_probe.entered", replacement)
    assert sys.modules["_velk_binding_probe.entered"] is replacement
    with pytest.raises(TypeError) as raised:
        probe.enter_module("_velk_binding_probe.entered", 3)
    assert str(raised.value) == "'int' object is not an instance of 'module'"
    assert sys.modules["_velk_binding_probe.entered"] is replacement


def test_functions_report_their_module(probe):
    assert probe.echo.__module__ == "_velk_binding_probe"
    assert probe.extras.ping.__module__ == "extras"
    assert probe.echo.__self__ is probe


def test_import_starts_no_thread(probe_dir):
    import subprocess
    import os

    code = (
        "import os, threading\n"
        "threads, tasks = threading.active_count(), len(os.listdir('/proc/self/task'))\n"
        "import _velk_binding_probe\n"
        "print(threading.active_count() - threads, len(os.listdir('/proc/self/task')) - tasks)\n"
    )
    env = dict(os.environ, PYTHONPATH=str(probe_dir))
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60, env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["0", "0"]
