"""`velk principal list|revoke|credential ...|role ...` against the loopback platform peer, with the ambient
API key of the tenant."""

import json
import re

import pytest

from admin_support import ADMIN_ID, AGENT_ID, USER_ID, admin_peer, bodies, problem, targets  # noqa: F401
from cli_auth_support import error_report, run_velk

UUID = r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"


def principal(peer, home, *args):
    return run_velk(home, "principal", *args, "--server", peer.origin, VELK_API_KEY="velk_ak_tenant_admin")


def test_list_prints_one_line_per_principal_and_the_next_cursor(admin_peer, tmp_path):
    listed = principal(admin_peer, tmp_path, "list")
    assert listed.returncode == 0, listed.stderr
    assert listed.stdout.splitlines() == [
        f"{USER_ID}  user  active  ada@example.com",
        f"{AGENT_ID}  agent  active  triage-bot  ops/Agent/triage@1.0.0",
        f"{ADMIN_ID}  tenant_admin  active  -",
    ]
    first = principal(admin_peer, tmp_path, "list", "--limit", "1")
    assert first.stdout.splitlines() == [f"{USER_ID}  user  active  ada@example.com", f"next: {USER_ID}"]
    second = principal(admin_peer, tmp_path, "list", "--limit", "1", "--after", USER_ID.upper())
    assert second.stdout.splitlines()[1] == f"next: {AGENT_ID}"
    named = principal(admin_peer, tmp_path, "list", "--name", "triage-bot", "--kind", "agent")
    assert named.stdout == f"{AGENT_ID}  agent  active  triage-bot  ops/Agent/triage@1.0.0\n"
    assert [target for _, target in targets(admin_peer, "/v1/")] == [
        "/v1/principals", "/v1/principals?limit=1", f"/v1/principals?limit=1&after={USER_ID}",
        "/v1/principals?kind=agent&name=triage-bot"]


def test_a_service_principal_is_created_given_credentials_and_revoked(admin_peer, tmp_path):
    created = principal(admin_peer, tmp_path, "credential", "create-principal", "--name", "bot")
    assert created.returncode == 0, created.stderr
    lines = created.stdout.splitlines()
    assert re.fullmatch(rf"principal_id: {UUID}", lines[0])
    assert re.fullmatch(r"credential: velk_sp_\d+_secret\d+", lines[1])
    assert lines[2:] == ["This is the only time the credential is shown. Store it now."]
    assert bodies(admin_peer, "POST", "/v1/principals") == ['{"name":"bot","roles":[],"description":null}']
    bot = lines[0].split(": ")[1]

    issued = principal(admin_peer, tmp_path, "credential", "issue", "--principal", bot)
    assert issued.stdout.splitlines()[2] == "This is the only time the credential is shown. Store it now."
    second = issued.stdout.splitlines()[0].split(": ")[1]
    revoked = principal(admin_peer, tmp_path, "credential", "revoke", "--principal", bot, "--credential-id", second)
    assert (revoked.returncode, revoked.stdout) == (0, f"revoked: {second}\n")
    listed = principal(admin_peer, tmp_path, "credential", "list", "--principal", bot)
    assert [re.sub(r"velk_sp_\d+", "<prefix>", line.split("  ", 1)[1]) for line in listed.stdout.splitlines()] == [
        "<prefix>  created 2026-03-01T12:00:00Z  live",
        "<prefix>  created 2026-03-01T12:00:00Z  revoked 2026-03-02T08:30:00Z",
    ]

    gone = principal(admin_peer, tmp_path, "revoke", bot, "--kind", "service", "--reason", "rotated out")
    assert (gone.returncode, gone.stdout) == (0, f"revoked: {bot}\n")
    assert bodies(admin_peer, "POST", f"/v1/principals/{bot}/revoke") == [
        '{"principal_kind":"service","reason":"rotated out"}']
    assert f"{bot}  service  suspended  bot" in principal(admin_peer, tmp_path, "list").stdout
    assert targets(admin_peer, f"/v1/principals/{bot}") == [
        ("POST", f"/v1/principals/{bot}/credentials"),
        ("DELETE", f"/v1/principals/{bot}/credentials/{second}"),
        ("GET", f"/v1/principals/{bot}/credentials"),
        ("POST", f"/v1/principals/{bot}/revoke"),
    ]


def test_create_principal_sends_every_role_and_the_description(admin_peer, tmp_path):
    created = principal(admin_peer, tmp_path, "credential", "create-principal", "--name", "deployer", "--role",
                        "viewer", "--role", "editor", "--description", 'ships "builds"')
    assert created.returncode == 0, created.stderr
    assert bodies(admin_peer, "POST", "/v1/principals") == [
        '{"name":"deployer","roles":["viewer","editor"],"description":"ships \\"builds\\""}']


def test_role_changes_report_whether_anything_changed_and_leave_idp_roles(admin_peer, tmp_path):
    granted = principal(admin_peer, tmp_path, "role", "grant", "--principal", USER_ID, "--role", "viewer")
    assert granted.stdout.splitlines() == ["changed: true", "viewer  direct", "viewer  idp"]
    again = principal(admin_peer, tmp_path, "role", "grant", "--principal", USER_ID, "--role", "viewer")
    assert again.stdout.splitlines() == ["changed: false", "viewer  direct", "viewer  idp"]
    revoked = principal(admin_peer, tmp_path, "role", "revoke", "--principal", USER_ID, "--role", "viewer")
    assert revoked.stdout.splitlines() == ["changed: true", "viewer  idp"]
    spaced = principal(admin_peer, tmp_path, "role", "grant", "--principal", USER_ID, "--role", "ops team+1")
    assert spaced.stdout.splitlines()[0] == "changed: true"
    assert principal(admin_peer, tmp_path, "role", "list", "--principal", USER_ID).stdout.splitlines() == [
        "ops team+1  direct", "viewer  idp"]
    assert targets(admin_peer, "/v1/principals/")[-2] == ("PUT", f"/v1/principals/{USER_ID}/roles/ops%20team%2B1")


@pytest.mark.parametrize("role", ["..", ".", "../../v1/principals/x"])
def test_a_role_cannot_leave_its_path_segment(admin_peer, tmp_path, role):
    done = principal(admin_peer, tmp_path, "role", "revoke", "--principal", USER_ID, "--role", role)
    if role == "../../v1/principals/x":
        # Sent as one encoded segment: the server finds no such role.
        assert error_report(done.stderr)["code"] == "VELK_SPEC_404_NOT_FOUND"
        assert targets(admin_peer, "/v1/principals/")[-1] == (
            "DELETE", f"/v1/principals/{USER_ID}/roles/..%2F..%2Fv1%2Fprincipals%2Fx")
    else:
        report = error_report(done.stderr)
        assert (report["code"], report["message"]) == ("VELK_SPEC_400_VALIDATION",
                                                         "[VELK_SPEC_400_VALIDATION] role is not a usable path segment")
        assert targets(admin_peer, "/v1/principals") == []


@pytest.mark.parametrize("args, message", [
    (["revoke", "nope", "--kind", "user", "--reason", "r"], 'invalid id "nope": a principal UUID'),
    (["role", "list", "--principal", "x1"], 'invalid principal "x1": a principal UUID'),
    (["credential", "issue", "--principal", ""], 'invalid principal "": a principal UUID'),
])
def test_a_malformed_principal_id_fails_before_anything_is_sent(admin_peer, tmp_path, args, message):
    done = principal(admin_peer, tmp_path, *args)
    report = error_report(done.stderr)
    assert (done.returncode, report["code"], report["message"]) == (64, "VELK_CLI_400_INVALID_ARGUMENT", message)
    assert done.stdout == ""
    assert admin_peer.requests() == []


def test_server_refusals_end_the_command_with_their_own_codes(admin_peer, tmp_path):
    conflict = [principal(admin_peer, tmp_path, "credential", "create-principal", "--name", "twin")
                for _ in range(2)][1]
    assert (error_report(conflict.stderr)["code"], conflict.stdout) == ("VELK_SPEC_409_CONFLICT", "")
    unknown_role = principal(admin_peer, tmp_path, "role", "grant", "--principal", USER_ID, "--role", "root")
    assert error_report(unknown_role.stderr)["code"] == "VELK_SPEC_404_NOT_FOUND"
    missing = principal(admin_peer, tmp_path, "credential", "revoke", "--principal", USER_ID, "--credential-id",
                        "0190d9a0-0000-7000-8000-00000000ffff")
    assert error_report(missing.stderr)["code"] == "VELK_SPEC_404_NOT_FOUND"
    admin_peer.script(f"PUT /v1/principals/{USER_ID}/roles/admin", problem(403, "VELK_PERMISSION_403_DENIED_RBAC"))
    denied = principal(admin_peer, tmp_path, "role", "grant", "--principal", USER_ID, "--role", "admin")
    assert (error_report(denied.stderr)["code"], denied.stdout) == ("VELK_PERMISSION_403_DENIED_RBAC", "")


def test_a_reply_of_another_shape_prints_nothing(admin_peer, tmp_path):
    admin_peer.script("GET /v1/principals", {"status": 200, "body": json.dumps({"principals": [], "total": 0})})
    done = principal(admin_peer, tmp_path, "list")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_SPEC_500_INTERNAL"
    assert report["message"].startswith(
        "[VELK_SPEC_500_INTERNAL] response deserialization failed: unknown field `total`")
    assert done.stdout == ""
