"""`velk platform tenant create|list|inspect|suspend|resume|recover-admin` against the loopback platform
peer, with the platform credential of VELK_PLATFORM_CREDENTIAL."""

import re

import pytest

from admin_support import admin_peer, bodies, targets  # noqa: F401
from cli_auth_support import error_report, run_velk

UUID = r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
NOTICE = "This is the only time the credential is shown. Store it now."


def tenant(peer, home, *args, **variables):
    return run_velk(home, "platform", "tenant", *args, "--server", peer.origin,
                    **({"VELK_PLATFORM_CREDENTIAL": "velk_ak_platform_secret"} | variables))


def test_a_tenant_is_created_listed_inspected_suspended_resumed_and_recovered(admin_peer, tmp_path):
    created = tenant(admin_peer, tmp_path, "create", "--slug", "acme-01", "--display-name", 'Acme "East" \\ 1')
    assert created.returncode == 0, created.stderr
    lines = created.stdout.splitlines()
    assert re.fullmatch(rf"tenant_id: {UUID}", lines[0])
    assert lines[1:3] == ["slug: acme-01", "status: active"]
    assert re.fullmatch(rf"admin_principal_id: {UUID}", lines[3])
    assert re.fullmatch(r"admin_credential: velk_ak_tenant\d+_secret", lines[4])
    assert lines[5:] == [NOTICE]
    assert bodies(admin_peer, "POST", "/platform/tenants") == [
        '{"slug":"acme-01","display_name":"Acme \\"East\\" \\\\ 1"}']
    tenant_id = lines[0].split(": ")[1]

    listed = tenant(admin_peer, tmp_path, "list")
    assert listed.stdout == f'{tenant_id}  acme-01  active  Acme "East" \\ 1\n'
    suspended = tenant(admin_peer, tmp_path, "suspend", "--tenant", tenant_id.upper())
    assert (suspended.returncode, suspended.stdout) == (0, f"{tenant_id}: suspended\n")
    inspected = tenant(admin_peer, tmp_path, "inspect", "--tenant", tenant_id)
    assert inspected.stdout.splitlines() == [f"tenant_id: {tenant_id}", "slug: acme-01",
                                             'display_name: Acme "East" \\ 1', "status: suspended"]
    resumed = tenant(admin_peer, tmp_path, "resume", "--tenant", tenant_id)
    assert resumed.stdout == f"{tenant_id}: active\n"
    recovered = tenant(admin_peer, tmp_path, "recover-admin", "--tenant", tenant_id)
    assert recovered.stdout.splitlines()[0] == lines[3].replace("admin_principal_id", "principal_id")
    assert recovered.stdout.splitlines()[2:] == [NOTICE]

    path = f"/platform/tenants/{tenant_id}"
    assert targets(admin_peer, "/platform/tenants") == [
        ("POST", "/platform/tenants"), ("GET", "/platform/tenants"), ("PUT", f"{path}/status"), ("GET", path),
        ("PUT", f"{path}/status"), ("POST", "/platform/tenants/admin/credentials")]
    assert bodies(admin_peer, "PUT", f"{path}/status") == ['{"status":"suspended"}', '{"status":"active"}']
    assert bodies(admin_peer, "POST", "/platform/tenants/admin/credentials") == [f'{{"tenant_id":"{tenant_id}"}}']


def test_an_empty_tenant_list_prints_nothing(admin_peer, tmp_path):
    listed = tenant(admin_peer, tmp_path, "list")
    assert (listed.returncode, listed.stdout) == (0, "")


@pytest.mark.parametrize("slug", ["", "Acme", "-acme", "_acme", "a" * 64])
def test_a_slug_outside_the_rule_is_refused_before_any_request(admin_peer, tmp_path, slug):
    done = tenant(admin_peer, tmp_path, "create", "--slug", slug, "--display-name", "Acme")
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_400_INVALID_ARGUMENT",
                                                   f'invalid slug "{slug}": a URL-safe tenant slug')
    assert admin_peer.requests() == []


def test_a_tenant_id_is_checked_after_the_credential_for_inspect_and_first_for_suspend(admin_peer, tmp_path):
    inspect = tenant(admin_peer, tmp_path, "inspect", "--tenant", "nope", VELK_PLATFORM_CREDENTIAL="")
    assert error_report(inspect.stderr)["code"] == "VELK_CLI_401_NO_PLATFORM_CREDENTIAL"
    suspend = tenant(admin_peer, tmp_path, "suspend", "--tenant", "nope", VELK_PLATFORM_CREDENTIAL="")
    assert error_report(suspend.stderr)["message"] == 'invalid tenant "nope": a tenant UUIDv7'
    v4 = tenant(admin_peer, tmp_path, "resume", "--tenant", "0190d9a0-0000-4000-8000-000000000001")
    assert error_report(v4.stderr)["message"] == (
        'invalid tenant "0190d9a0-0000-4000-8000-000000000001": a tenant UUIDv7')
    assert admin_peer.requests() == []


def test_server_refusals_and_odd_replies_end_the_command_with_nothing_printed(admin_peer, tmp_path):
    tenant(admin_peer, tmp_path, "create", "--slug", "twin", "--display-name", "Twin")
    twin = tenant(admin_peer, tmp_path, "create", "--slug", "twin", "--display-name", "Twin")
    assert (error_report(twin.stderr)["code"], twin.stdout) == ("VELK_SPEC_409_CONFLICT", "")
    unknown = tenant(admin_peer, tmp_path, "inspect", "--tenant", "0190d9a0-0000-7000-8000-00000000ffff")
    assert error_report(unknown.stderr)["code"] == "VELK_SPEC_404_NOT_FOUND"
    admin_peer.script("POST /platform/tenants", {"status": 200, "body": '{"tenant":{"id":"0190d9a0-0000-7000-8000-'
                                                                        '000000000001","slug":"a","display_name":"A",'
                                                                        '"status":"active"}}'})
    no_admin = tenant(admin_peer, tmp_path, "create", "--slug", "lone", "--display-name", "Lone")
    report = error_report(no_admin.stderr)
    assert report["message"].startswith("[VELK_SPEC_500_INTERNAL] response deserialization failed: missing field "
                                        "`admin`")
    assert no_admin.stdout == ""
    tenant_id = "0190d9a0-0000-7000-8000-00000000ffff"
    for body in ("", "  null \n"):
        admin_peer.script(f"PUT /platform/tenants/{tenant_id}/status", {"status": 200, "body": body})
        done = tenant(admin_peer, tmp_path, "suspend", "--tenant", tenant_id)
        assert (done.returncode, done.stdout) == (0, f"{tenant_id}: suspended\n")
    admin_peer.script(f"PUT /platform/tenants/{tenant_id}/status", {"status": 200, "body": "{}"})
    refused = tenant(admin_peer, tmp_path, "suspend", "--tenant", tenant_id)
    assert error_report(refused.stderr)["message"].startswith(
        "[VELK_SPEC_500_INTERNAL] response deserialization failed: invalid type: map, expected unit")
    assert refused.stdout == ""
