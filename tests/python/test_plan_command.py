"""`velk plan`: the report of a local card tree, in text and JSON, from the
native executable and the console script alike."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

NATIVE_VELK = pathlib.Path(
    os.environ.get("VELK_NATIVE_CLI") or pathlib.Path(__file__).resolve().parents[2] / "build/native/src/cli/velk"
)
CONSOLE_VELK = pathlib.Path(sys.executable).parent / "velk"

MODEL_CARD = """\
kind: Model
metadata: {name: churn-model%s}
spec:
  interface: {kind: Sklearn, meta: {framework_version: "1.5.0"}}
  task_type: BinaryClassification
  signature: {inputs: [], outputs: []}
"""


@pytest.fixture(params=["native", "console script"])
def velk(request):
    command = str(NATIVE_VELK) if request.param == "native" else str(CONSOLE_VELK)
    environment = {name: value for name, value in os.environ.items() if not name.startswith("VELK_")}

    def run(*words, cwd=None):
        return subprocess.run([command, *words], capture_output=True, text=True, env=environment, cwd=cwd, timeout=60)

    return run


@pytest.fixture
def tree(tmp_path):
    (tmp_path / ".git").mkdir()
    return tmp_path


def test_a_valid_tree_in_text_and_json(velk, tree):
    (tree / "model.yml").write_text(MODEL_CARD % ", space: s1x")
    text = velk("plan", str(tree))
    assert (text.returncode, text.stdout, text.stderr) == (0, "plan valid: 1 card(s)\n  Model s1x/churn-model@auto\n", "")
    report = velk("plan", str(tree), "--format", "json")
    assert (report.returncode, report.stderr) == (0, "")
    assert report.stdout.endswith("}\n")
    assert json.loads(report.stdout) == {
        "ok": True,
        "cards": [{"kind": "Model", "space": "s1x", "name": "churn-model", "version": None}],
        "diagnostics": [],
    }
    assert report.stdout == json.dumps(json.loads(report.stdout), indent=2) + "\n"


def test_a_card_without_space_takes_the_default_space(velk, tree):
    (tree / "model.yml").write_text(MODEL_CARD % "")
    assert velk("plan", str(tree)).stdout.splitlines()[1] == "  Model default/churn-model@auto"


def test_a_tree_that_does_not_load(velk, tree):
    (tree / "bad.yml").write_text("kind: Widget\nmetadata: {name: abc}\nspec: {}\n")
    text = velk("plan", str(tree))
    assert text.returncode == 64
    line = text.stdout.splitlines()
    assert len(line) == 1 and line[0].startswith("VELK_LOADER_400_INVALID_ENVELOPE: ")
    assert line[0].endswith(f" ({tree / 'bad.yml'})")
    report = velk("plan", str(tree), "--format", "json")
    assert report.returncode == 64
    document = json.loads(report.stdout)
    assert (document["ok"], document["cards"]) == (False, [])
    assert [d["code"] for d in document["diagnostics"]] == ["VELK_LOADER_400_INVALID_ENVELOPE"]
    assert list(document["diagnostics"][0]) == ["code", "status", "severity", "path", "message", "remediation"]
    error_report = json.loads(report.stderr.splitlines()[0])
    assert (error_report["code"], error_report["status"]) == ("VELK_CLI_400_CARD_LOAD", 400)


def test_an_empty_or_missing_tree(velk, tree):
    empty = velk("plan", str(tree), "--format", "json")
    assert empty.returncode == 64
    assert json.loads(empty.stdout)["diagnostics"][0]["message"].endswith("Cannot order an empty card tree")
    missing = velk("plan", str(tree / "absent"))
    assert missing.returncode == 64
    assert missing.stdout.startswith("VELK_LOADER_400_IO: ")


def test_plan_reads_no_server_configuration(velk, tree):
    (tree / "model.yml").write_text(MODEL_CARD % ", space: s1x")
    environment_with_server = dict(os.environ, VELK_SERVER_URL="http://127.0.0.1:9")
    result = subprocess.run([str(NATIVE_VELK), "plan", str(tree)], capture_output=True, text=True,
                            env=environment_with_server, timeout=60)
    assert result.returncode == 0


def test_the_example_workspace_plans_clean(velk):
    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "workspace"
    report = velk("plan", str(example), "--format", "json")
    assert report.returncode == 0, report.stdout + report.stderr
    document = json.loads(report.stdout)
    assert document["ok"] and document["diagnostics"] == []
    assert [(card["kind"], card["space"], card["name"]) for card in document["cards"]] == [
        ("Data", "churn", "customers"),
        ("Model", "churn", "churn-model"),
        ("Prompt", "churn", "retention-offer"),
        ("Agent", "churn", "retention-agent"),
        ("Verifier", "churn", "offer-quality"),
        ("Service", "churn", "retention-service"),
    ]


def test_a_velk_toml_linked_to_a_file_outside_the_tree_is_neither_read_nor_shown(velk, tree, tmp_path_factory):
    secret = tmp_path_factory.mktemp("private") / "credentials"
    secret.write_text("api_key: sk-live-0123456789\n")
    (tree / "velk.toml").symlink_to(secret)
    (tree / "model.yml").write_text(MODEL_CARD % ", space: s1x")
    result = velk("plan", str(tree))
    assert (result.returncode, result.stdout, result.stderr) == (
        0, "plan valid: 1 card(s)\n  Model s1x/churn-model@auto\n", "")


def test_a_velk_toml_syntax_error_shows_no_line_of_the_file(velk, tree):
    (tree / "velk.toml").write_text("[defaults]\napi_key: sk-live-0123456789\n")
    (tree / "model.yml").write_text(MODEL_CARD % ", space: s1x")
    result = velk("plan", str(tree))
    assert result.returncode != 0
    output = result.stdout + result.stderr
    assert "TOML parse error at line 2, column " in output
    assert "sk-live" not in output and "api_key" not in output


@pytest.mark.parametrize("command", [NATIVE_VELK, CONSOLE_VELK], ids=["native", "console script"])
@pytest.mark.parametrize("words", [["plan", "{tree}"], ["plan", "{tree}", "--format", "json"], ["--help"]],
                         ids=["text report", "json report", "help"])
@pytest.mark.parametrize("standard_output", ["full disk", "closed"])
def test_output_that_cannot_be_written_fails_the_command(command, words, standard_output, tree):
    (tree / "model.yml").write_text(MODEL_CARD % ", space: s1x")
    environment = {name: value for name, value in os.environ.items() if not name.startswith("VELK_")}
    argv = [str(command), *(word.format(tree=tree) for word in words)]
    if standard_output == "closed":
        argv = ["sh", "-c", 'exec "$@" >&-', "sh", *argv]
    with open("/dev/full", "w") as full:
        result = subprocess.run(argv, stdout=full, stderr=subprocess.PIPE, text=True, env=environment, timeout=60)
    assert result.returncode == 1, result.stderr
    assert '"code":"VELK_CLI_500_OUTPUT"' in result.stderr
    assert "error: card output serialization failed: standard output could not be written" in result.stderr


def test_a_command_run_after_one_whose_output_was_lost_is_judged_by_its_own(tree, tmp_path):
    # Both runs in one process, through the module, as the console script runs a command.
    (tree / "model.yml").write_text(MODEL_CARD % ", space: s1x")
    report = tmp_path / "report.txt"
    script = f"""
import os, sys
from velk._velk import run_velk_cli
sys.argv = ["velk", "plan", {str(tree)!r}]
saved = os.dup(1)
full = os.open("/dev/full", os.O_WRONLY)
os.dup2(full, 1)
lost = run_velk_cli()
kept = os.open({str(report)!r}, os.O_WRONLY | os.O_CREAT)
os.dup2(kept, 1)
written = run_velk_cli()
os.dup2(saved, 1)
print(lost, written)
"""
    environment = {name: value for name, value in os.environ.items() if not name.startswith("VELK_")}
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=environment, timeout=60)
    assert result.stdout == "1 0\n", result.stderr
    assert report.read_text() == "plan valid: 1 card(s)\n  Model s1x/churn-model@auto\n"
    assert result.stderr.count("VELK_CLI_500_OUTPUT") == 1
