"""`velk get` and `velk load` against the platform peer and moto, after `velk apply` of the example
workspace and of the example card with artifacts: the hydrated bundle, complete and metadata only, the
verified artifacts of one card, the temporary directory of a load, and the progress a user sees on a
terminal."""

import json
import re
import shlex
import subprocess
import time

import pytest

from cli_auth_support import command_env, error_report, run_velk, velk_command
from client_support import API_KEY
from upload_support import (ARTIFACT_CARD, ARTIFACT_FILE, EXAMPLE_WORKSPACE, home, registry_targets,  # noqa: F401
                            s3_endpoint, scratch, upload_peer)

UUID = "[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}"


def velk(peer, home, scratch, *args):
    return run_velk(home, *args, "--server", peer.origin, VELK_API_KEY=API_KEY, TMPDIR=str(scratch), timeout=120)


@pytest.fixture
def applied(upload_peer, home, scratch):
    """The reference of every registered card by name."""
    references = {}
    for tree in (EXAMPLE_WORKSPACE, ARTIFACT_CARD):
        done = velk(upload_peer, home, scratch, "apply", str(tree), "--format", "json")
        assert done.returncode == 0, done.stderr
        references.update((outcome["card_ref"]["name"], outcome["card_ref"])
                          for outcome in json.loads(done.stdout)["outcomes"])
    return references


def files_under(directory):
    return {str(path.relative_to(directory)): path.read_bytes() for path in directory.rglob("*") if path.is_file()}


def test_get_hydrates_a_card_without_artifacts_into_a_bundle(upload_peer, applied, home, scratch, tmp_path):
    bundle = tmp_path / "bundle"
    done = velk(upload_peer, home, scratch, "get", "--kind", "Model", "--space", "churn", "--name", "churn-model",
                "--output-dir", str(bundle))
    assert (done.returncode, done.stderr) == (0, "")
    model = applied["churn-model"]
    assert done.stdout == (f"hydrated: churn/Model/churn-model@2.1.0#{model['uid']} "
                           f"destination={bundle} mode=complete cards=1 artifacts=0 downloaded_artifacts=0\n")
    assert (bundle / "metadata.yaml").is_file()


def test_get_downloads_and_verifies_the_artifacts_into_the_bundle(upload_peer, applied, home, scratch, tmp_path):
    bundle = tmp_path / "bundle"
    done = velk(upload_peer, home, scratch, "get", "--kind", "Data", "--space", "churn", "--name",
                "customers-sample", "--output-dir", str(bundle))
    assert (done.returncode, done.stderr) == (0, "")
    data = applied["customers-sample"]
    assert done.stdout == (f"hydrated: churn/Data/customers-sample@1.0.0#{data['uid']} "
                           f"destination={bundle} mode=complete cards=1 artifacts=1 downloaded_artifacts=1\n")
    payloads = [path for path in bundle.rglob("customers-sample.jsonl")]
    assert len(payloads) == 1 and payloads[0].read_bytes() == ARTIFACT_FILE.read_bytes()


def test_get_metadata_only_as_json_downloads_nothing(upload_peer, applied, home, scratch, tmp_path):
    bundle = tmp_path / "bundle"
    data = applied["customers-sample"]
    done = velk(upload_peer, home, scratch, "get", "--uid", data["uid"], "--kind", "Data",
                "--output-dir", str(bundle), "--metadata-only", "--format", "json")
    assert (done.returncode, done.stderr) == (0, "")
    document = json.loads(done.stdout)
    assert done.stdout == json.dumps(document, indent=2) + "\n"
    assert list(document) == ["root", "destination", "mode", "card_count", "artifact_count",
                              "downloaded_artifact_count"]
    assert document == {"root": data, "destination": str(bundle), "mode": "metadata",
                        "card_count": 1, "artifact_count": 1, "downloaded_artifact_count": 0}
    assert list(bundle.rglob("customers-sample.jsonl")) == []
    assert [target for _, target in registry_targets(upload_peer) if "download" in target] == []


def test_get_without_output_dir_sends_nothing(upload_peer, home, scratch):
    done = velk(upload_peer, home, scratch, "get", "--kind", "Model", "--space", "churn", "--name", "churn-model")
    assert (done.returncode, done.stdout) == (64, "")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_CLI_400_INVALID_ARGUMENT"
    assert "output-dir" in report["message"] and "required for hydrated get output" in report["message"]
    assert upload_peer.requests() == []


def test_load_into_a_path_keeps_the_verified_artifacts(upload_peer, applied, home, scratch, tmp_path):
    target = tmp_path / "artifacts"
    done = velk(upload_peer, home, scratch, "load", "--kind", "Data", "--space", "churn", "--name",
                "customers-sample", "--path", str(target))
    assert (done.returncode, done.stderr) == (0, "")
    data = applied["customers-sample"]
    assert done.stdout == f"loaded: churn/Data/customers-sample@1.0.0#{data['uid']}\n"
    assert (target / "customers-sample.jsonl").read_bytes() == ARTIFACT_FILE.read_bytes()
    again = velk(upload_peer, home, scratch, "load", "--uid", data["uid"], "--kind", "Data", "--path", str(target),
                 "--format", "json")
    assert (again.returncode, again.stderr) == (0, "")
    assert again.stdout == json.dumps({"card_ref": data, "materialized": True}, indent=2) + "\n"


def test_load_without_path_leaves_no_directory_behind(upload_peer, applied, home, scratch):
    done = velk(upload_peer, home, scratch, "load", "--kind", "Data", "--space", "churn", "--name",
                "customers-sample")
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout.startswith("loaded: churn/Data/customers-sample@1.0.0#")
    assert [target for _, target in registry_targets(upload_peer) if "download" in target], "nothing downloaded"
    assert list(scratch.iterdir()) == []
    missing = velk(upload_peer, home, scratch, "load", "--kind", "Data", "--space", "churn", "--name", "absent")
    assert missing.returncode != 0 and missing.stdout == ""
    assert list(scratch.iterdir()) == []


def test_load_of_a_tampered_artifact_fails_and_cleans_up(upload_peer, home, scratch):
    uid = "01890a5d-ac96-774b-bcce-b302099a8401"
    body = {"card_uid": uid, "artifacts": [{"relative_path": "weights.bin", "data": "payload", "road": "local",
                                            "declared_sha256": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}]}
    _post(upload_peer, "/v1/cards/test/downloads", body)
    done = velk(upload_peer, home, scratch, "load", "--uid", uid, "--kind", "Policy")
    assert done.returncode != 0 and done.stdout == ""
    assert error_report(done.stderr)["code"] == "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED"
    assert list(scratch.iterdir()) == []


def test_load_refuses_a_card_without_uid(upload_peer, home, scratch):
    card = {"apiVersion": "velk/v1", "kind": "Policy",
            "metadata": {"name": "churn-policy", "space": "team", "version": "1.0.0", "spec_hash": "sha256:p"},
            "spec": {}}
    upload_peer.script("GET /v1/cards/by-ref", {"status": 200, "headers": [["content-type", "application/json"]],
                                                "body": json.dumps({"card": card,
                                                                    "created_at": "2026-03-01T12:00:00Z",
                                                                    "updated_at": "2026-03-01T12:00:00Z"})})
    done = velk(upload_peer, home, scratch, "load", "--kind", "Policy", "--space", "team", "--name", "churn-policy",
                "--version", "1.0.0")
    assert (done.returncode, done.stdout) == (64, "")
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == (
        "VELK_REGISTRY_400_INVALID_CARD_SPEC",
        "[VELK_REGISTRY_400_INVALID_CARD_SPEC] server response did not contain a card uid")
    assert done.stderr.splitlines()[-1] == "error: [VELK_REGISTRY_400_INVALID_CARD_SPEC] server response did not contain a card uid"
    assert list(scratch.iterdir()) == []


@pytest.mark.parametrize(("metadata", "message"), [
    ({"space": "team", "version": "1.0"}, "server response did not contain an exact card version"),
    ({"version": "1.0"}, "server response did not contain an exact card version"),
    ({"version": "1.0.0"}, "server response did not contain a card space"),
])
def test_load_refuses_a_reply_without_an_exact_version_or_a_space(upload_peer, home, scratch, metadata, message):
    uid = "01890a5d-ac96-774b-bcce-b302099a8403"
    _post(upload_peer, "/v1/cards/test/downloads", {"card_uid": uid, "artifacts": []})
    card = {"apiVersion": "velk/v1", "kind": "Policy",
            "metadata": {"name": "churn-policy", "uid": uid, "spec_hash": "sha256:p", **metadata}, "spec": {}}
    upload_peer.script(f"GET /v1/cards/by-uid/Policy/{uid}",
                       {"status": 200, "headers": [["content-type", "application/json"]],
                        "body": json.dumps({"card": card, "created_at": "2026-03-01T12:00:00Z",
                                            "updated_at": "2026-03-01T12:00:00Z"})})
    done = velk(upload_peer, home, scratch, "load", "--kind", "Policy", "--uid", uid)
    assert (done.returncode, done.stdout) == (64, "")
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == ("VELK_REGISTRY_400_INVALID_CARD_SPEC",
                                                   f"[VELK_REGISTRY_400_INVALID_CARD_SPEC] {message}")
    assert list(scratch.iterdir()) == []


def _post(peer, path, value):
    import urllib.request

    request = urllib.request.Request(peer.origin + path, data=json.dumps(value).encode(), method="POST",
                                     headers={"content-type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


def test_load_on_a_terminal_shows_the_progress_bar_and_the_result(upload_peer, home, scratch, tmp_path):
    uid = "01890a5d-ac96-774b-bcce-b302099a8402"
    payload = "x" * 4000
    _post(upload_peer, "/v1/cards/test/downloads", {"card_uid": uid, "artifacts": [
        {"relative_path": "slow-weights.bin", "data": payload, "road": "local", "chunks_of": 200,
         "chunk_delay": 0.15}]})
    target = tmp_path / "terminal-artifacts"
    environment = command_env(home, VELK_API_KEY=API_KEY, TMPDIR=str(scratch), TERM="xterm-256color")
    words = [velk_command(), "load", "--uid", uid, "--kind", "Policy", "--path", str(target), "--server",
             upload_peer.origin]
    exports = " ".join(f"{name}={shlex.quote(value)}" for name, value in environment.items()
                       if name.startswith(("VELK_", "TMPDIR", "TERM", "NO_COLOR", "PATH", "HOME")))
    socket = tmp_path / "tmux.sock"
    command = f"env -i {exports} {shlex.join(words)}; echo exit=$?; sleep 60"
    subprocess.run(["tmux", "-S", str(socket), "new-session", "-d", "-x", "100", "-y", "20", command], check=True,
                   timeout=10)
    try:
        seen_bar, screen = False, ""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            screen = subprocess.run(["tmux", "-S", str(socket), "capture-pane", "-p"], capture_output=True,
                                    text=True, timeout=10).stdout
            seen_bar = seen_bar or re.search(r"slow-weights\.bin .*/3\.91 KiB", screen) is not None
            if "exit=" in screen:
                break
            time.sleep(0.05)
        assert seen_bar, screen
        assert f"loaded: team/Policy/download-8402@1.0.0#{uid}" in screen, screen
        assert "exit=0" in screen, screen
        # The bar is cleared once the download is done.
        assert "slow-weights.bin" not in screen, screen
    finally:
        subprocess.run(["tmux", "-S", str(socket), "kill-server"], capture_output=True, timeout=10)
    assert (target / "slow-weights.bin").read_text() == payload


def test_load_of_a_body_past_its_declared_size_fails_at_once(upload_peer, home, scratch, tmp_path):
    uid = "01890a5d-ac96-774b-bcce-b302099a8403"
    _post(upload_peer, "/v1/cards/test/downloads", {"card_uid": uid, "artifacts": [
        {"relative_path": "weights.bin", "data": "four", "road": "local", "reply": {"endless": {"size": 65536}}}]})
    started = time.monotonic()
    done = velk(upload_peer, home, scratch, "load", "--uid", uid, "--kind", "Policy", "--path",
                str(tmp_path / "out" / "artifacts"))
    assert time.monotonic() - started < 30
    assert done.returncode != 0 and done.stdout == ""
    report = error_report(done.stderr)
    assert report["code"] == "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED"
    assert list((tmp_path / "out").iterdir()) == []
