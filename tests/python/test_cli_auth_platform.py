"""`velk platform credential issue|list|revoke`: the platform client built
from VELK_PLATFORM_CREDENTIAL, against the loopback platform peer."""

import json
import re
from base64 import b64decode

import pytest

from cli_auth_support import error_report, request_forms, run_velk

PRINCIPAL = "0190d9a0-0000-7000-8000-0000000000aa"


@pytest.fixture
def peer(fake_peer):
    return fake_peer(dialect="platform_auth+platform_credentials", plain=True)


def platform(peer, home, *args, server=None, **variables):
    return run_velk(home, "platform", "credential", *args, "--server", server or peer.origin,
                    **({"VELK_PLATFORM_CREDENTIAL": "velk_ak_platform_secret"} | variables))


def test_issue_list_and_revoke_a_platform_credential(peer, tmp_path):
    home = tmp_path / "home"
    issued = platform(peer, home, "issue", "--principal", PRINCIPAL, server=peer.origin + "//")
    assert issued.returncode == 0, issued.stderr
    lines = issued.stdout.splitlines()
    assert re.fullmatch(r"credential_id: [0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", lines[0])
    assert re.fullmatch(r"credential: velk_pc_\d+_secret\d+", lines[1])
    assert lines[2:] == ["This is the only time the credential is shown. Store it now."]
    credential_id = lines[0].split(": ")[1]
    later = platform(peer, home, "issue", "--principal", PRINCIPAL, "--expires-in-days", "30")
    later_id = later.stdout.splitlines()[0].split(": ")[1]

    revoked = platform(peer, home, "revoke", "--principal", PRINCIPAL, "--credential-id", credential_id)
    assert (revoked.returncode, revoked.stdout) == (0, f"revoked: {credential_id}\n")
    listed = platform(peer, home, "list", "--principal", PRINCIPAL)
    assert listed.returncode == 0, listed.stderr
    assert [re.sub(r"  velk_pc_\d+  ", "  <prefix>  ", line) for line in listed.stdout.splitlines()] == [
        f"{credential_id}  <prefix>  created 2026-03-01T12:00:00Z  revoked 2026-03-02T08:30:00Z",
        f"{later_id}  <prefix>  created 2026-03-01T12:00:00Z  expires 2026-04-01T12:00:00Z",
    ]

    targets = [(request["method"], request["target"]) for request in peer.requests()]
    credentials = f"/platform/admins/{PRINCIPAL}/credentials"
    assert [target for target in targets if not target[1].startswith("/auth/")] == [
        ("POST", credentials), ("POST", credentials), ("DELETE", f"{credentials}/{credential_id}"),
        ("GET", credentials)]
    bodies = [b64decode(request["body_b64"]).decode() for request in peer.requests()
              if request["method"] == "POST" and request["target"] == credentials]
    assert bodies == ["{}", '{"expires_in_days":30}']
    # Each verb exchanged the platform credential as an API key, once.
    assert request_forms(peer, "/auth/platform/token")[0] == [
        ("client_id", "velk-cli"), ("grant_type", "urn:ietf:params:oauth:grant-type:token-exchange"),
        ("subject_token", "velk_ak_platform_secret"), ("subject_token_type", "urn:velk:oauth:token-type:api_key")]


def test_a_listed_credential_without_expiry_or_revocation_is_live(peer, tmp_path):
    peer.script(f"GET /platform/admins/{PRINCIPAL}/credentials", {
        "status": 200, "headers": [["content-type", "application/json"]],
        "body": json.dumps({"credentials": [{"id": PRINCIPAL.upper(), "prefix": "p1",
                                              "created_at": "2026-01-01T00:00:00+02:00"}]}),
    })
    done = platform(peer, tmp_path / "home", "list", "--principal", PRINCIPAL)
    assert done.stdout == f"{PRINCIPAL}  p1  created 2026-01-01T00:00:00+02:00  live\n"


@pytest.mark.parametrize("value", [None, ""])
def test_a_missing_platform_credential_fails_before_any_request(peer, tmp_path, value):
    variables = {"VELK_PLATFORM_CREDENTIAL": value} if value is not None else {}
    done = run_velk(tmp_path / "home", "platform", "credential", "list", "--principal", PRINCIPAL, "--server",
                    peer.origin, **variables)
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_401_NO_PLATFORM_CREDENTIAL",
                                                   "no platform credential available")
    assert peer.requests() == []


def test_a_principal_that_is_no_uuid_fails_before_any_request(peer, tmp_path):
    done = platform(peer, tmp_path / "home", "list", "--principal", "admin")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_CLI_400_INVALID_ARGUMENT"
    assert report["message"] == 'invalid principal "admin": a platform principal UUID'
    assert peer.requests() == []


def test_revoking_an_unknown_credential_reports_the_servers_problem(peer, tmp_path):
    done = platform(peer, tmp_path / "home", "revoke", "--principal", PRINCIPAL, "--credential-id",
                    "0190d9a0-0000-7000-8000-0000000000bb")
    assert done.returncode != 0
    assert done.stdout == ""
    assert error_report(done.stderr)["code"] == "VELK_SPEC_404_NOT_FOUND"


def test_a_refused_platform_credential_is_never_shown(peer, tmp_path):
    done = platform(peer, tmp_path / "home", "list", "--principal", PRINCIPAL,
                    VELK_PLATFORM_CREDENTIAL="velk_ak_refused_platform_secret")
    assert error_report(done.stderr)["code"] == "VELK_AUTH_401_INVALID_TOKEN"
    assert "platform_secret" not in done.stderr + done.stdout
