"""Runs the native `velk mcp install` with HOME, the XDG base and every host
variable pointed at a scratch directory."""

import json
import os
import pathlib
import subprocess

import pytest

NATIVE_VELK = pathlib.Path(
    os.environ.get("VELK_NATIVE_CLI") or pathlib.Path(__file__).resolve().parents[2] / "build/native/src/cli/velk"
)

HOST_VARIABLES = ("CODEX_HOME", "COPILOT_HOME", "PI_CODING_AGENT_DIR", "HERMES_HOME")


class Install:
    """A scratch HOME and the install command run against it."""

    def __init__(self, root):
        if not NATIVE_VELK.exists():
            pytest.fail(f"the native velk executable is missing at {NATIVE_VELK}: build it or set VELK_NATIVE_CLI")
        self.root = root
        self.home = root / "home"
        self.home.mkdir()
        self.bin = root / "bin"
        self.bin.mkdir()
        self.config_home = self.home / ".config" / "velk"
        self.extra = {}

    def environment(self):
        env = {"HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / ".config"), "PATH": str(self.bin)}
        env.update(self.extra)
        return {name: value for name, value in env.items() if value is not None}

    def run(self, *args, stdin=subprocess.DEVNULL):
        return subprocess.run(
            [str(NATIVE_VELK), "mcp", "install", *args],
            env=self.environment(),
            cwd=self.root,
            stdin=stdin,
            capture_output=True,
            text=True,
            timeout=30,
        )

    def host_dir(self, relative):
        directory = self.home / relative
        directory.mkdir(parents=True, exist_ok=True)
        return directory

    def entry(self, host, server=None, command="velk"):
        """The entry the install writes for the host."""
        args = ["mcp", "proxy"] + (["--server", server] if server else [])
        entry = {"command": command, "args": args, "env": {"VELK_CONFIG_HOME": str(self.config_home)}}
        if host in ("claude-code", "copilot-cli", "vscode", "cursor"):
            entry["type"] = "stdio"
        if host == "copilot-cli":
            entry["tools"] = ["*"]
        return entry


def error_report(result):
    """The command's JSON error report from standard error."""
    for line in result.stderr.splitlines():
        if line.startswith("{"):
            return json.loads(line)
    raise AssertionError(f"no error report in {result.stderr!r}")
