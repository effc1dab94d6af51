"""`velk latest`, `velk list` and `velk delete` against the loopback card registry, with the ambient API key:
their output in both encodings, paging through a listing of 10,000 cards, and the checks that send nothing."""

import json

import pytest

from cli_auth_support import error_report, run_velk
from registry_support import POLICY_UID_1, POLICY_UID_2, card_targets, post, registry_peer  # noqa: F401

API_KEY = "velk_ak_test-key"


def velk(peer, home, *args):
    return run_velk(home, *args, "--server", peer.origin, VELK_API_KEY=API_KEY)


def refused(done, status=64):
    assert (done.returncode, done.stdout) == (status, "")
    return error_report(done.stderr)


def test_latest_prints_the_exact_reference(registry_peer, tmp_path):
    text = velk(registry_peer, tmp_path, "latest", "--kind", "Policy", "--space", "team", "--name", "churn-policy")
    assert (text.returncode, text.stdout, text.stderr) == (
        0, f"latest: team/Policy/churn-policy@1.2.0#{POLICY_UID_2}\n", "")
    document = velk(registry_peer, tmp_path, "latest", "--kind", "Policy", "--space", "team", "--name",
                    "churn-policy", "--format", "json")
    assert document.stdout == json.dumps({"card_ref": {"kind": "Policy", "name": "churn-policy", "version": "1.2.0",
                                                       "space": "team", "uid": POLICY_UID_2}}, indent=2) + "\n"
    assert document.stderr == ""
    assert card_targets(registry_peer) == [("GET", "/v1/cards/Policy/team/churn-policy/latest")] * 2


def test_list_prints_one_line_per_card_and_the_cursor(registry_peer, tmp_path):
    listed = velk(registry_peer, tmp_path, "list")
    assert listed.stdout == ("Policy team/churn-policy@1.0.0 status=Active\n"
                             "Policy team/churn-policy@1.2.0 status=Active\n")
    first = velk(registry_peer, tmp_path, "list", "--limit", "1", "--status", "ACTIVE", "--kind", "Policy")
    assert first.stdout == "Policy team/churn-policy@1.0.0 status=Active\nnext_cursor: 1\n"
    second = velk(registry_peer, tmp_path, "list", "--limit", "1", "--cursor", "1", "--space", "team", "--name",
                  "churn-policy", "--version-range", ">=1", "--include-prerelease", "--filter", "labels.a exists")
    assert second.stdout == "Policy team/churn-policy@1.2.0 status=Active\n"
    empty = velk(registry_peer, tmp_path, "list", "--kind", "Model")
    assert (empty.returncode, empty.stdout, empty.stderr) == (0, "", "")
    assert [target for _, target in card_targets(registry_peer)] == [
        "/v1/cards?include_prerelease=false",
        "/v1/cards?kind=Policy&status=active&include_prerelease=false&limit=1",
        "/v1/cards?space=team&name=churn-policy&version_range=%3E%3D1&filter=labels.a+exists"
        "&include_prerelease=true&limit=1&cursor=1",
        "/v1/cards?kind=Model&include_prerelease=false"]


def test_list_as_json(registry_peer, tmp_path):
    listed = velk(registry_peer, tmp_path, "list", "--format", "json", "--limit", "1")
    document = json.loads(listed.stdout)
    assert listed.stdout == json.dumps(document, indent=2) + "\n" and listed.stderr == ""
    assert document == {"items": [{
        "card_uid": POLICY_UID_1, "kind": "Policy", "space": "team", "name": "churn-policy", "version": "1.0.0",
        "spec_hash": "sha256:8057", "artifact_hash": None, "status": "active",
        "created_at": "2025-01-02T03:04:05Z", "updated_at": "2025-01-02T03:04:05Z"}], "next_cursor": "1"}
    assert list(document["items"][0]) == ["card_uid", "kind", "space", "name", "version", "spec_hash",
                                          "artifact_hash", "status", "created_at", "updated_at"]
    last = json.loads(velk(registry_peer, tmp_path, "list", "--format", "json", "--cursor", "1").stdout)
    assert last["next_cursor"] is None and len(last["items"]) == 1
    empty = velk(registry_peer, tmp_path, "list", "--format", "json", "--kind", "Model")
    assert empty.stdout == '{\n  "items": [],\n  "next_cursor": null\n}\n'


def test_a_listing_of_ten_thousand_cards_pages_through(registry_peer, tmp_path):
    post(registry_peer, "/v1/cards/test/many", {"count": 10000, "kind": "Data", "space": "bulk"})
    names = []
    cursor = []
    pages = 0
    while True:
        listed = velk(registry_peer, tmp_path, "list", "--space", "bulk", "--limit", "4000", "--format", "json",
                      *cursor)
        assert listed.returncode == 0, listed.stderr
        page = json.loads(listed.stdout)
        names += [item["name"] for item in page["items"]]
        pages += 1
        if page["next_cursor"] is None:
            break
        cursor = ["--cursor", page["next_cursor"]]
    assert pages == 3
    assert names == [f"card-{index}" for index in range(10000)]
    whole = velk(registry_peer, tmp_path, "list", "--space", "bulk", "--limit", "10000")
    lines = whole.stdout.splitlines()
    assert len(lines) == 10000 and lines[9999] == "Data bulk/card-9999@1.0.0 status=Active"


def test_delete_removes_one_exact_card(registry_peer, tmp_path):
    done = velk(registry_peer, tmp_path, "delete", "--kind", "Policy", "--space", "team", "--name", "churn-policy",
                "--version", "1.0.0")
    assert (done.returncode, done.stdout, done.stderr) == (0, "deleted\n", "")
    by_uid = velk(registry_peer, tmp_path, "delete", "--kind", "Policy", "--uid", POLICY_UID_2, "--format", "json")
    assert by_uid.stdout == '{\n  "deleted": true\n}\n'
    assert velk(registry_peer, tmp_path, "list").stdout == ""
    assert card_targets(registry_peer)[:2] == [
        ("DELETE", "/v1/cards/by-ref?kind=Policy&space=team&name=churn-policy&version=1.0.0"),
        ("DELETE", f"/v1/cards/by-uid/Policy/{POLICY_UID_2}")]


@pytest.mark.parametrize("args,code,message", [
    (["latest", "--kind", "model", "--space", "team", "--name", "churn"], "VELK_CLI_400_INVALID_ARGUMENT",
     'invalid kind "model": a known Velk Card kind such as Model, Prompt, or Agent'),
    (["latest", "--kind", "Model", "--space", "ab", "--name", "churn"], "VELK_CLI_400_INVALID_ARGUMENT",
     'invalid space "ab": a valid Card space: identifier must match [a-z][a-z0-9_-]{2,63}'),
    (["list", "--limit", "0"], "VELK_CLI_400_INVALID_ARGUMENT", 'invalid limit "0": a positive integer'),
    (["list", "--limit", "-3"], "VELK_CLI_400_INVALID_ARGUMENT", 'invalid limit "-3": a positive integer'),
    (["list", "--status", "archived"], "VELK_CLI_400_INVALID_ARGUMENT",
     'invalid status "archived": pending, active, deprecated, failed, expired, or deleted'),
    (["delete", "--kind", "Policy", "--space", "team", "--name", "churn-policy"],
     "VELK_CLI_400_DELETE_SELECTOR_EXACT",
     "delete requires --uid or an explicit --version; named selectors never default to latest"),
    (["delete", "--uid", POLICY_UID_1], "VELK_CLI_400_INVALID_ARGUMENT", 'invalid kind "<missing>": required with --uid'),
])
def test_checks_fail_before_anything_is_sent(registry_peer, tmp_path, args, code, message):
    report = refused(velk(registry_peer, tmp_path, *args))
    assert (report["code"], report["message"]) == (code, message)
    assert registry_peer.requests() == []


def test_a_filter_that_does_not_parse_names_the_parsers_error(registry_peer, tmp_path):
    report = refused(velk(registry_peer, tmp_path, "list", "--filter", "labels.team ="))
    assert report["message"].startswith('invalid filter "labels.team =": [VELK_')
    assert registry_peer.requests() == []


def test_registry_refusals_keep_their_code_and_status(registry_peer, tmp_path):
    report = refused(velk(registry_peer, tmp_path, "latest", "--kind", "Model", "--space", "team", "--name",
                          "absent"), status=66)
    assert (report["code"], report["status"]) == ("VELK_REGISTRY_404_CARD_NOT_FOUND", 404)
    gone = refused(velk(registry_peer, tmp_path, "delete", "--kind", "Policy", "--space", "team", "--name",
                        "churn-policy", "--version", "9.9.9"), status=66)
    assert gone["code"] == "VELK_REGISTRY_404_CARD_NOT_FOUND"


def test_without_a_credential_nothing_is_sent(registry_peer, tmp_path):
    done = run_velk(tmp_path, "list", "--server", registry_peer.origin)
    assert done.returncode != 0 and done.stdout == ""
    assert error_report(done.stderr)["code"] == "VELK_CLI_401_NO_CREDENTIALS"
    assert card_targets(registry_peer) == []
