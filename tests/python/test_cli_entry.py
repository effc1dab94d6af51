import os
import signal
import subprocess
import sys

import pytest

import velk._velk as native


def test_installed_command_prints_help():
    done = subprocess.run(["velk", "--help"], capture_output=True, text=True, timeout=30)
    assert done.returncode == 0
    assert done.stdout.startswith("Velk command-line interface.\n")
    assert "Usage: velk" in done.stdout


def test_run_velk_cli_reads_sys_argv(monkeypatch, capfd):
    monkeypatch.setattr(sys, "argv", ["velk", "--version"])
    assert native.run_velk_cli() == 0
    assert capfd.readouterr().out.startswith("velk ")


def test_run_velk_cli_returns_an_int_status(monkeypatch, capfd):
    monkeypatch.setattr(sys, "argv", ["velk", "--help"])
    status = native.run_velk_cli()
    assert type(status) is int and 0 <= status <= 255
    assert "Usage: velk" in capfd.readouterr().out


@pytest.mark.parametrize(
    "argv, message",
    [
        ("velk --help", "Can't extract `str` to `Vec`"),
        (["velk", 3], "'int' object is not an instance of 'str'"),
        (("velk", None), "'None' is not an instance of 'str'"),
        (7, "'int' object is not an instance of 'Sequence'"),
    ],
    ids=["text", "int item", "None item", "not a sequence"],
)
def test_run_velk_cli_refuses_an_argv_that_is_not_a_sequence_of_texts(monkeypatch, argv, message):
    monkeypatch.setattr(sys, "argv", argv)
    with pytest.raises(TypeError) as raised:
        native.run_velk_cli()
    assert str(raised.value) == message


def test_run_velk_cli_output_comes_before_what_the_caller_prints_next():
    # Without PYTHONUNBUFFERED, C's stdout into a pipe is fully buffered.
    env = {name: value for name, value in os.environ.items() if name != "PYTHONUNBUFFERED"}
    script = "import sys, velk._velk as v; sys.argv = ['velk', '--version']; v.run_velk_cli(); print('after')"
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env, timeout=30)
    assert done.returncode == 0
    assert done.stdout.splitlines() == ["velk 0.1.1", "after"]


def test_run_velk_cli_without_sys_argv_raises_the_attribute_error(monkeypatch):
    monkeypatch.delattr(sys, "argv")
    with pytest.raises(AttributeError, match="argv"):
        native.run_velk_cli()


def test_run_velk_cli_signature_and_module_listing():
    assert native.run_velk_cli.__text_signature__ == "()"
    assert native.run_velk_cli.__module__ == "velk._velk"
    assert "run_velk_cli" in native.__all__


def test_run_velk_cli_reports_an_argument_that_cannot_be_encoded(monkeypatch):
    monkeypatch.setattr(sys, "argv", ["velk", "\udcff"])
    with pytest.raises(UnicodeEncodeError):
        native.run_velk_cli()


@pytest.mark.parametrize("argv", [["velk", "--version"], ["velk", "--help"], ["velk", "--no-such-flag"]])
def test_the_cli_submodule_function_behaves_like_the_top_level_one(monkeypatch, capfd, argv):
    monkeypatch.setattr(sys, "argv", argv)
    top_status = native.run_velk_cli()
    top_output = capfd.readouterr()
    cli_status = native.cli.run_velk_cli()
    assert cli_status == top_status
    assert capfd.readouterr() == top_output


def test_an_interrupted_command_returns_130_and_consumes_the_keyboard_interrupt(boundary):
    # Python's own handler, whatever the disposition the test run inherited
    # (a shell's background job starts with SIGINT ignored).
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        assert boundary.interrupted_command(130) == 130
        # A KeyboardInterrupt left pending would be raised by the next bytecodes.
        assert sum(range(1000)) == 499500
    finally:
        signal.signal(signal.SIGINT, previous)


@pytest.mark.parametrize("handler_raises", [True, False], ids=["handler raises", "handler returns"])
def test_a_custom_sigint_handler_decides_after_an_interrupted_command(boundary, handler_raises):
    calls = []

    def handler(signum, frame):
        calls.append(signum)
        if handler_raises:
            raise RuntimeError("stopped by the handler")

    previous = signal.signal(signal.SIGINT, handler)
    try:
        if handler_raises:
            with pytest.raises(RuntimeError, match="stopped by the handler"):
                boundary.interrupted_command(130)
        else:
            assert boundary.interrupted_command(130) == 130
    finally:
        signal.signal(signal.SIGINT, previous)
    assert calls == [signal.SIGINT]
