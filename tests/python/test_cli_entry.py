import subprocess
import sys

import velk._velk as native


def test_console_script_prints_help():
    done = subprocess.run(["velk", "--help"], capture_output=True, text=True, timeout=30)
    assert done.returncode == 0
    assert done.stdout.startswith("velk: ")
    assert "Usage: velk" in done.stdout


def test_run_velk_cli_reads_sys_argv(monkeypatch, capfd):
    monkeypatch.setattr(sys, "argv", ["velk", "--version"])
    assert native.run_velk_cli() == 0
    assert capfd.readouterr().out.startswith("velk ")
