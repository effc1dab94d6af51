"""Colour on the command line: the "error:" lines and the plan report's
statuses are coloured on a terminal, never when piped or with NO_COLOR set."""

import os
import pathlib
import pty
import select
import shutil
import subprocess
import sys
import time

import pytest

WORKSPACE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "workspace"
ESCAPE = "\x1b["
RED_ERROR = "\x1b[1;31merror:\x1b[0m "
GREEN_VALID = "\x1b[1;32mplan valid:\x1b[0m "

LAUNCHERS = {"installed command": [], "python -m velk": [sys.executable, "-m", "velk"]}


def _command(launcher, args):
    if launcher == "installed command":
        found = shutil.which("velk")
        if found is None:
            pytest.fail("the velk command is not on PATH: install the package (`make python`)")
        return [found, *args]
    return [*LAUNCHERS[launcher], *args]


def _environment(**changes):
    environment = {name: value for name, value in os.environ.items() if name not in ("NO_COLOR", "TERM")}
    environment["TERM"] = "xterm"
    environment.update(changes)
    return environment


def _run_on_a_terminal(command, environment, deadline_seconds=60):
    """Runs the command with standard output and error on one pseudo-terminal;
    gives what it wrote there and its exit status."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=terminal, stderr=terminal, env=environment)
    os.close(terminal)
    written = b""
    deadline = time.monotonic() + deadline_seconds
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([controller], [], [], 0.5)
            if not ready:
                if process.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # the terminal closed with the process
                break
            if not chunk:
                break
            written += chunk
    finally:
        os.close(controller)
    status = process.wait(timeout=max(1, deadline - time.monotonic()))
    return written.decode().replace("\r\n", "\n"), status


@pytest.mark.parametrize("launcher", LAUNCHERS)
def test_plan_statuses_are_coloured_on_a_terminal(launcher):
    written, status = _run_on_a_terminal(_command(launcher, ["plan", str(WORKSPACE)]), _environment())
    assert status == 0
    assert written.startswith(GREEN_VALID), written


@pytest.mark.parametrize("launcher", LAUNCHERS)
def test_error_lines_are_coloured_on_a_terminal(launcher):
    refused, status = _run_on_a_terminal(_command(launcher, ["no-such-verb"]), _environment())
    assert status == 64
    assert refused.startswith(RED_ERROR + "the subcommand 'no-such-verb' wasn't recognized"), refused
    failed, status = _run_on_a_terminal(_command(launcher, ["plan", "no-such-cards-dir"]), _environment())
    assert status == 64
    assert "\x1b[1;31mVELK_LOADER_400_IO:\x1b[0m " in failed
    # The JSON report stays plain; only the line for people is coloured.
    report_line = next(line for line in failed.splitlines() if line.startswith('{"kind":"velk_cli_error"'))
    assert ESCAPE not in report_line
    assert any(line.startswith(RED_ERROR) for line in failed.splitlines()), failed


@pytest.mark.parametrize("launcher", LAUNCHERS)
@pytest.mark.parametrize("no_colour", ["1", "true"])
def test_no_colour_on_a_terminal_with_no_color_set(launcher, no_colour):
    environment = _environment(NO_COLOR=no_colour)
    for args, expected_status in ((["plan", str(WORKSPACE)], 0), (["no-such-verb"], 64), (["apply", "cards"], 64)):
        written, status = _run_on_a_terminal(_command(launcher, args), environment)
        assert status == expected_status
        assert ESCAPE not in written, (args, written)


@pytest.mark.parametrize("launcher", LAUNCHERS)
def test_no_colour_when_piped(launcher):
    for args, expected_status in ((["plan", str(WORKSPACE)], 0), (["no-such-verb"], 64), (["apply", "cards"], 64)):
        done = subprocess.run(_command(launcher, args), capture_output=True, text=True, env=_environment(), timeout=60)
        assert done.returncode == expected_status
        assert ESCAPE not in done.stdout + done.stderr, (args, done.stdout, done.stderr)
