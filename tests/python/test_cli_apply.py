"""`velk apply` against the platform peer and moto: the example workspace and the example card with artifacts
registered (its artifact uploaded to S3), the receipt in both encodings, and a tree that does not load refused
before any request."""

import json
import re

import boto3

from cli_auth_support import error_report, run_velk
from client_support import API_KEY
from upload_support import ARTIFACT_CARD, ARTIFACT_FILE, EXAMPLE_WORKSPACE, s3_endpoint, upload_peer  # noqa: F401

UUID = "[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}"
EXAMPLE_CARDS = [("Data", "customers"), ("Model", "churn-model"), ("Prompt", "retention-offer"),
                 ("Agent", "retention-agent"), ("Verifier", "offer-quality"), ("Service", "retention-service")]


def velk(peer, home, *args):
    return run_velk(home, *args, "--server", peer.origin, VELK_API_KEY=API_KEY, timeout=120)


def stored_objects(endpoint):
    """Each object of the artifact bucket: its key's file name to its bytes."""
    s3 = boto3.client("s3", endpoint_url=endpoint, region_name="us-east-1", aws_access_key_id="testing",
                      aws_secret_access_key="testing")
    keys = [item["Key"] for item in s3.list_objects_v2(Bucket="velk-artifacts").get("Contents", [])]
    # Each test has a peer of its own; the module's store keeps what earlier tests uploaded.
    return {key.rsplit("/", 1)[-1]: s3.get_object(Bucket="velk-artifacts", Key=key)["Body"].read() for key in keys}


def test_apply_registers_every_card_of_the_example_workspace(upload_peer, tmp_path):
    done = velk(upload_peer, tmp_path, "apply", str(EXAMPLE_WORKSPACE))
    assert (done.returncode, done.stderr) == (0, "")
    root, *lines = done.stdout.splitlines()
    assert re.fullmatch(rf"registered: churn/Service/retention-service@1\.0\.0#{UUID}", root), root
    assert len(lines) == len(EXAMPLE_CARDS)
    for line, (kind, name) in zip(lines, EXAMPLE_CARDS):
        assert re.fullmatch(rf"  churn/{kind}/{name}@[0-9.]+#{UUID}: Registered \(Active\)", line), line
    assert lines[-1] == "  " + root[len("registered: "):] + ": Registered (Active)"
    listed = velk(upload_peer, tmp_path, "list", "--space", "churn", "--format", "json")
    items = json.loads(listed.stdout)["items"]
    assert sorted((item["kind"], item["name"], item["status"]) for item in items) == sorted(
        (kind, name, "active") for kind, name in EXAMPLE_CARDS)


def test_apply_as_json(upload_peer, tmp_path):
    done = velk(upload_peer, tmp_path, "apply", str(EXAMPLE_WORKSPACE), "--format", "json")
    assert (done.returncode, done.stderr) == (0, "")
    document = json.loads(done.stdout)
    assert done.stdout == json.dumps(document, indent=2) + "\n"
    assert list(document) == ["root", "outcomes"]
    assert list(document["root"]) == ["kind", "name", "version", "space", "uid"]
    assert document["root"] == document["outcomes"][-1]["card_ref"]
    assert [outcome["card_ref"]["name"] for outcome in document["outcomes"]] == [name for _, name in EXAMPLE_CARDS]
    for outcome in document["outcomes"]:
        assert list(outcome) == ["card_ref", "spec_hash", "artifact_hash", "status", "outcome", "card_blob_uri"]
        assert (outcome["status"], outcome["outcome"], outcome["card_blob_uri"]) == ("active", "registered", None)
        assert outcome["artifact_hash"] is None


def test_apply_uploads_the_declared_artifacts(upload_peer, s3_endpoint, tmp_path):
    done = velk(upload_peer, tmp_path, "apply", str(ARTIFACT_CARD), "--format", "json")
    assert (done.returncode, done.stderr) == (0, "")
    (outcome,) = json.loads(done.stdout)["outcomes"]
    assert (outcome["card_ref"]["name"], outcome["status"]) == ("customers-sample", "active")
    assert re.fullmatch("[0-9a-f]{64}", outcome["artifact_hash"])
    # The artifact reached the store byte for byte.
    assert stored_objects(s3_endpoint) == {"customers-sample.jsonl": ARTIFACT_FILE.read_bytes()}


POLICY_CARD = "kind: Policy\nmetadata: {name: churn-policy, space: team, version: 1.0.0}\nspec: {}\n"
POLICY_REF = {"kind": "Policy", "name": "churn-policy", "version": "1.0.0", "space": "team",
              "uid": "01890a5d-ac96-774b-bcce-b302099a8057"}


def test_apply_prints_every_outcome_and_status_by_name(upload_peer, tmp_path):
    tree = tmp_path / "tree"
    tree.mkdir()
    (tree / ".git").mkdir()
    (tree / "policy.yml").write_text(POLICY_CARD)
    blob = "https://blobs.example/cards/churn-policy.json"
    upload_peer.script("POST /v1/cards", {"status": 200, "headers": [["content-type", "application/json"]],
                                          "body": json.dumps({"root": POLICY_REF, "upload_plans": [], "outcomes": [
                                              {"card_ref": POLICY_REF, "spec_hash": "sha256:p", "status": "active",
                                               "outcome": "idempotent_noop", "card_blob_uri": blob}]})})
    text = velk(upload_peer, tmp_path, "apply", str(tree))
    assert (text.returncode, text.stderr) == (0, "")
    reference = "team/Policy/churn-policy@1.0.0#01890a5d-ac96-774b-bcce-b302099a8057"
    assert text.stdout == f"registered: {reference}\n  {reference}: IdempotentNoop (Active)\n"
    upload_peer.script("POST /v1/cards", {"status": 200, "headers": [["content-type", "application/json"]],
                                          "body": json.dumps({"root": POLICY_REF, "upload_plans": [], "outcomes": [
                                              {"card_ref": POLICY_REF, "spec_hash": "sha256:p", "status": "active",
                                               "outcome": "idempotent_noop", "card_blob_uri": blob}]})})
    document = json.loads(velk(upload_peer, tmp_path, "apply", str(tree), "--format", "json").stdout)
    assert document["outcomes"] == [{"card_ref": POLICY_REF, "spec_hash": "sha256:p", "artifact_hash": None,
                                     "status": "active", "outcome": "idempotent_noop", "card_blob_uri": blob}]


def test_a_tree_that_does_not_load_is_refused_before_any_request(upload_peer, tmp_path):
    tree = tmp_path / "tree"
    tree.mkdir()
    (tree / ".git").mkdir()
    (tree / "policy.yml").write_text(POLICY_CARD + "artifacts:\n  - {relative_path: missing.bin}\n")
    done = run_velk(tmp_path, "apply", str(tree), "--server", upload_peer.origin)
    assert (done.returncode, done.stdout) == (64, "")
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == (
        "VELK_CLI_400_CARD_LOAD", "card load failed: load failed with 1 diagnostic(s)")
    # No credential was given: the command never got as far as needing one.
    assert upload_peer.requests() == []
