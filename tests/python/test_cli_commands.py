"""The `velk` command line as a process: the native executable of the build,
the installed `velk` command and `python -m velk` give the same output,
streams and exit status."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
from importlib.metadata import version

import pytest

import velk

NATIVE_VELK = pathlib.Path(
    os.environ.get("VELK_NATIVE_CLI") or pathlib.Path(__file__).resolve().parents[2] / "build/native/src/cli/velk"
)
INSTALLED_VELK = shutil.which("velk")

VERBS = [
    "plan", "apply", "get", "latest", "list", "load", "delete", "auth", "eval", "platform",
    "operator-connection", "principal", "query", "gateway", "server", "mcp",
]


def _clean_environment():
    return {name: value for name, value in os.environ.items() if not name.startswith("VELK_")}


def _launchers():
    if not NATIVE_VELK.exists():
        pytest.fail(f"the native velk executable is missing at {NATIVE_VELK}: run `make build` or set VELK_NATIVE_CLI")
    if INSTALLED_VELK is None:
        pytest.fail("the velk command is not on PATH: install the package (`make python`)")
    return {
        "native": [str(NATIVE_VELK)],
        "installed command": [INSTALLED_VELK],
        "python -m velk": [sys.executable, "-m", "velk"],
    }


def _run_everywhere(args):
    """The (stdout, stderr, status) of each launcher; all must agree."""
    outcomes = {
        name: subprocess.run(
            command + args, capture_output=True, text=True, env=_clean_environment(), timeout=60, check=False
        )
        for name, command in _launchers().items()
    }
    results = {name: (done.stdout, done.stderr, done.returncode) for name, done in outcomes.items()}
    assert len(set(results.values())) == 1, results
    return results["native"]


def test_version():
    assert _run_everywhere(["--version"]) == ("velk 0.1.1\n", "", 0)
    assert _run_everywhere(["plan", "-V"]) == ("velk-plan 0.1.1\n", "", 0)


def test_help_lists_the_sixteen_verbs_in_order():
    stdout, stderr, status = _run_everywhere(["--help"])
    assert (stderr, status) == ("", 0)
    assert stdout.startswith("Velk command-line interface.\n\nUsage: velk <COMMAND>\n")
    commands = stdout.split("Commands:\n")[1].split("\n\n")[0].splitlines()
    assert [line.split()[0] for line in commands] == VERBS + ["help"]
    assert _run_everywhere(["help"]) == (stdout, "", 0)


def test_without_arguments_the_help_is_a_usage_failure():
    stdout, stderr, status = _run_everywhere([])
    assert (stdout, status) == ("", 64)
    assert stderr.startswith("Velk command-line interface\n\nUsage: velk <COMMAND>\n")


def test_an_unknown_subcommand():
    assert _run_everywhere(["bogus"]) == (
        "",
        "error: the subcommand 'bogus' wasn't recognized\n\nUsage: velk <COMMAND>\n\n"
        "For more information, try '--help'.\n",
        64,
    )


def test_a_missing_required_option():
    assert _run_everywhere(["latest", "--kind", "Model", "--space", "s1"]) == (
        "",
        "error: the following required argument was not provided: --name <NAME>\n\n"
        "Usage: velk latest [OPTIONS] --kind <KIND> --space <SPACE> --name <NAME>\n\n"
        "For more information, try '--help'.\n",
        64,
    )


def test_a_command_line_failure_ends_with_a_coded_report():
    stdout, stderr, status = _run_everywhere(["apply", "/nonexistent/velk-card-tree"])
    assert (stdout, status) == ("", 64)
    report_line, error_line, rest = stderr.split("\n")
    assert rest == ""
    report = json.loads(report_line)
    assert list(report) == ["kind", "code", "status", "title", "message", "remediation", "details"]
    assert report == {
        "kind": "velk_cli_error",
        "code": "VELK_CLI_400_CARD_LOAD",
        "status": 400,
        "title": "Card load failed",
        "message": "card load failed: load failed with 1 diagnostic(s)",
        "remediation": "Fix the card files and local references, then retry.",
        "details": None,
    }
    # Compact form: no blank outside the texts.
    assert report_line == json.dumps(report, separators=(",", ":"))
    assert error_line == "error: " + report["message"]


def test_the_package_version_is_the_command_lines():
    assert velk.__version__ == version("velk") == "0.1.1"
