"""The interactive host menu of `velk mcp install`, with a terminal on
standard input."""

import os
import pty
import subprocess

import pytest

from mcp_install_support import NATIVE_VELK, Install, error_report

MENU = (
    "Detected MCP hosts:\n"
    "  1) Codex CLI/IDE (codex)\n"
    "  2) Cursor (cursor)\n"
)
PROMPT = "Connect which hosts to Velk? [numbers, all, or empty for none]: "


@pytest.fixture
def install(tmp_path):
    install = Install(tmp_path)
    install.host_dir(".codex")
    install.host_dir(".cursor")
    return install


def answer(install, typed):
    """Runs the command on a terminal that receives the typed bytes."""
    controller, terminal = pty.openpty()
    try:
        process = subprocess.Popen(
            [str(NATIVE_VELK), "mcp", "install"],
            env=install.environment(), stdin=terminal, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        )
        os.write(controller, typed)
        output, errors = process.communicate(timeout=30)
    finally:
        os.close(terminal)
        os.close(controller)
    return process.returncode, output, errors


def written_hosts(install):
    files = {"codex": install.home / ".codex" / "config.toml", "cursor": install.home / ".cursor" / "mcp.json"}
    return [host for host, path in files.items() if path.exists()]


@pytest.mark.parametrize("typed", [b"all\n", b"ALL\n", b"  All \n"])
def test_all_in_any_case_selects_every_detected_host(install, typed):
    status, output, _ = answer(install, typed)
    assert status == 0
    assert output.startswith(MENU + PROMPT)
    assert output[len(MENU + PROMPT):].splitlines() == [
        f"codex: added {install.home / '.codex' / 'config.toml'}",
        f"cursor: added {install.home / '.cursor' / 'mcp.json'}",
    ]


def test_numbers_with_commas_and_blanks_select_each_host_once(install):
    status, output, _ = answer(install, b"1,1 2\n")
    assert status == 0
    assert [line.split(":")[0] for line in output[len(MENU + PROMPT):].splitlines()] == ["codex", "cursor"]


def test_invalid_answers_ask_again_without_the_list(install):
    invalid = [b"0", b"-1", b"1-2", b"abc", b"3", b"18446744073709551616", b"all 1"]
    status, output, _ = answer(install, b"\n".join(invalid) + b"\n+2\n")
    assert status == 0
    retry = "Enter numbers between 1 and 2.\n"
    assert output == MENU + PROMPT + (retry + PROMPT) * len(invalid) + (
        f"cursor: added {install.home / '.cursor' / 'mcp.json'}\n"
    )
    assert written_hosts(install) == ["cursor"]


def test_empty_answer_changes_nothing(install):
    status, output, _ = answer(install, b"\n")
    assert status == 0
    assert output == MENU + PROMPT + "No host selected; nothing changed.\n"
    assert written_hosts(install) == []


def test_end_of_input_at_the_prompt_fails(install):
    status, output, errors = answer(install, b"\x04")
    report = error_report(subprocess.CompletedProcess([], status, output, errors))
    assert report["code"] == "VELK_CLI_500_IO"
    assert report["message"] == "io failed: no host selection was entered"
    assert written_hosts(install) == []


def test_terminal_with_nothing_detected_fails(tmp_path):
    install = Install(tmp_path)
    status, output, errors = answer(install, b"all\n")
    report = error_report(subprocess.CompletedProcess([], status, output, errors))
    assert report["code"] == "VELK_CLI_400_MCP_HOST_SELECTION"
    assert report["message"] == "MCP host selection required: no supported MCP host was detected"
    assert output == ""
