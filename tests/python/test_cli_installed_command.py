"""The installed `velk` command: the native executable itself, which starts
no thread for what needs no command to run; `python -m velk` runs the same
command line in the interpreter."""

import pathlib
import shutil
import subprocess
import sys

import pytest


def _installed_velk():
    found = shutil.which("velk")
    if found is None:
        pytest.fail("the velk command is not on PATH: install the package (`make python`)")
    return pathlib.Path(found)


def test_the_installed_command_is_a_native_executable():
    with _installed_velk().open("rb") as command:
        assert command.read(4) == b"\x7fELF"


def _threads_started(args, tmp_path):
    """The clone calls of one run of the installed command, traced by strace."""
    if shutil.which("strace") is None:
        pytest.fail("strace is missing: run scripts/setup", pytrace=False)
    trace = tmp_path / "trace"
    done = subprocess.run(
        ["strace", "-f", "-qq", "-e", "trace=clone,clone3", "-o", str(trace), str(_installed_velk()), *args],
        capture_output=True, text=True, timeout=60,
    )
    return done, [line for line in trace.read_text().splitlines() if "clone" in line]


@pytest.mark.parametrize("args", [["--help"], ["--version"], ["plan", "--help"], ["no-such-verb"]])
def test_a_command_line_that_runs_no_command_starts_no_thread(args, tmp_path):
    done, clones = _threads_started(args, tmp_path)
    assert done.returncode in (0, 64)
    assert clones == []


def test_a_command_that_runs_starts_the_runtime(tmp_path):
    # The same trace sees the runtime's workers once a command runs, so the
    # check above cannot pass for want of tracing.
    done, clones = _threads_started(["apply", "cards"], tmp_path)
    assert done.returncode == 64
    assert clones != []


def test_python_dash_m_velk_runs_the_command_line():
    done = subprocess.run([sys.executable, "-m", "velk", "--version"], capture_output=True, text=True, timeout=60)
    assert (done.returncode, done.stdout, done.stderr) == (0, "velk 0.1.1\n", "")
