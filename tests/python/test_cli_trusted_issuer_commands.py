"""`velk auth trusted-issuer add|list|rm` and `velk auth workload-binding add|list|rm` against the loopback
platform peer, with the ambient access token of a tenant administrator."""

import json

import pytest

from admin_support import admin_peer, bodies, targets  # noqa: F401
from cli_auth_support import error_report, run_velk

ISSUER = "https://issuer.example/tenant a"


def auth(peer, home, *args, **variables):
    return run_velk(home, "auth", *args, "--server", peer.origin,
                    **({"VELK_ACCESS_TOKEN": "issued-admin"} | variables))


def add_issuer(peer, home, *extra, issuer=ISSUER + "//", client_auth="SecretPost", principal_kind="Workload",
               **variables):
    return auth(peer, home, "trusted-issuer", "add", "--issuer", issuer, "--expected-audience", "velk",
                "--client-id", "ci", "--client-auth", client_auth, "--claim-subject", "sub",
                "--principal-kind", principal_kind, *extra, **variables)


def test_an_issuer_and_its_bindings_are_added_listed_and_removed(admin_peer, tmp_path):
    secret = tmp_path / "secret"
    secret.write_bytes(b" s3cret \r\n\n")
    added = add_issuer(admin_peer, tmp_path, "--client-secret-file", str(secret), "--group-role", "ops=admin",
                       "--group-role", "ops=a=b", "--default-role", "viewer", "--claim-email", "email",
                       VELK_ISSUER_CLIENT_SECRET="ignored")
    assert added.returncode == 0, added.stderr
    assert added.stdout.splitlines() == [
        f"issuer:            {ISSUER}",
        f"jwks_uri:          {ISSUER}/.well-known/jwks.json",
        "expected_audience: velk",
        "client_id:         ci",
        "client_auth:       SecretPost",
        "principal_kind:    workload",
        "jwks_ttl_secs:     3600",
    ]
    assert json.loads(bodies(admin_peer, "POST", "/v1/admin/trusted-issuers")[0]) == {
        "issuer": ISSUER, "expected_audience": "velk", "client_id": "ci", "client_auth": "SecretPost",
        "client_secret": " s3cret ", "claim_mapping": {"subject": "sub", "email": "email"},
        "group_role_map": {"ops": ["admin", "a=b"]}, "default_roles": ["viewer"], "principal_kind": "workload",
        "jwks_ttl_secs": None}
    assert auth(admin_peer, tmp_path, "trusted-issuer", "list").stdout == f"{ISSUER} (workload)\n"

    bound = auth(admin_peer, tmp_path, "workload-binding", "add", "--issuer", ISSUER + "/", "--subject", "system:sa",
                 "--card", "ops/Service/ingestor@1.2.3")
    assert bound.stdout.splitlines() == [f"issuer:  {ISSUER}", "subject: system:sa",
                                         "card_ref:ops/Service/ingestor@1.2.3"]
    assert json.loads(bodies(admin_peer, "POST", "/v1/admin/workload-bindings")[0]) == {
        "issuer": ISSUER, "subject": "system:sa", "audience": None,
        "card_ref": {"kind": "Service", "name": "ingestor", "version": "1.2.3", "space": "ops"}}
    with_audience = auth(admin_peer, tmp_path, "workload-binding", "add", "--issuer", ISSUER, "--subject", "job",
                         "--audience", "gandrel", "--card", "ops/Service/ingestor@1.2.3")
    assert with_audience.stdout.splitlines()[2] == "audience:gandrel"
    listed = auth(admin_peer, tmp_path, "workload-binding", "list", "--subject", "job")
    assert listed.stdout == f"{ISSUER} / job \u2192 ops/Service/ingestor@1.2.3\n"

    refused = auth(admin_peer, tmp_path, "trusted-issuer", "rm", "--issuer", ISSUER)
    assert (error_report(refused.stderr)["code"], refused.stdout) == ("VELK_SPEC_409_CONFLICT", "")
    unbound = auth(admin_peer, tmp_path, "workload-binding", "rm", "--issuer", ISSUER, "--subject", "system:sa")
    assert unbound.stdout == f"deleted: {ISSUER} / system:sa\n"
    removed = auth(admin_peer, tmp_path, "trusted-issuer", "rm", "--issuer", ISSUER, "--cascade")
    assert removed.stdout == f"deleted: {ISSUER}\n"
    assert auth(admin_peer, tmp_path, "workload-binding", "list").stdout == ""

    encoded = "https%3A%2F%2Fissuer.example%2Ftenant+a"
    assert targets(admin_peer, "/v1/admin/")[-5:] == [
        ("GET", "/v1/admin/workload-bindings?subject=job"),
        ("DELETE", f"/v1/admin/trusted-issuers?issuer={encoded}&cascade=false"),
        ("DELETE", f"/v1/admin/workload-bindings?issuer={encoded}&subject=system%3Asa"),
        ("DELETE", f"/v1/admin/trusted-issuers?issuer={encoded}&cascade=true"),
        ("GET", "/v1/admin/workload-bindings"),
    ]


def test_the_secret_comes_from_the_variable_without_a_file_and_is_null_without_either(admin_peer, tmp_path):
    add_issuer(admin_peer, tmp_path, issuer="https://a.example", VELK_ISSUER_CLIENT_SECRET="line\n")
    add_issuer(admin_peer, tmp_path, "--jwks-ttl-secs", "60", issuer="https://b.example")
    sent = [json.loads(body) for body in bodies(admin_peer, "POST", "/v1/admin/trusted-issuers")]
    assert [body["client_secret"] for body in sent] == ["line\n", None]
    assert [body["jwks_ttl_secs"] for body in sent] == [None, 60]
    assert "default_roles" not in sent[1] and sent[1]["group_role_map"] == {}
    assert sent[1]["claim_mapping"] == {"subject": "sub"}


@pytest.mark.parametrize("extra, options, name, value, expected", [
    ([], {"issuer": "http://issuer.example"}, "issuer", "http://issuer.example",
     "an issuer URL: URL scheme 'http' is not allowed"),
    ([], {"issuer": "bare", "client_auth": "secretbasic"}, "issuer", "bare", "an issuer URL: URL failed to parse: "),
    ([], {"issuer": "http://localhost:9", "client_auth": "secretbasic", "principal_kind": "Human"}, "client-auth",
     "secretbasic", "SecretBasic, SecretPost, PrivateKeyJwt, or Public"),
    ([], {"principal_kind": "workload"}, "principal-kind", "workload", "Human or Workload"),
    (["--group-role", "g"], {}, "group-role", "g", "group=role"),
    (["--group-role", "=r"], {}, "group-role", "=r", "group=role with a non-empty group and role"),
    (["--group-role", "g="], {}, "group-role", "g=", "group=role with a non-empty group and role"),
])
def test_add_refuses_a_bad_argument_before_anything_is_sent(admin_peer, tmp_path, extra, options, name, value,
                                                            expected):
    done = add_issuer(admin_peer, tmp_path, *extra, **options)
    report = error_report(done.stderr)
    assert report["code"] == "VELK_CLI_400_INVALID_ARGUMENT"
    assert report["message"].startswith(f'invalid {name} "{value}": {expected}')
    assert admin_peer.requests() == []


def test_human_issuers_are_refused_before_the_secret_file_is_read(admin_peer, tmp_path):
    done = add_issuer(admin_peer, tmp_path, "--client-secret-file", str(tmp_path / "absent"), principal_kind="Human")
    assert error_report(done.stderr)["code"] == "VELK_AUTH_400_HUMAN_CONNECTION_REQUIRED"
    missing = add_issuer(admin_peer, tmp_path, "--client-secret-file", str(tmp_path / "absent"))
    report = error_report(missing.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_500_IO",
                                                   "io failed: No such file or directory (os error 2)")
    assert admin_peer.requests() == []


def test_workload_binding_add_checks_the_card_before_the_issuer(admin_peer, tmp_path):
    done = auth(admin_peer, tmp_path, "workload-binding", "add", "--issuer", "http://remote.example", "--subject",
                "s", "--card", "ops/Service/ingestor")
    report = error_report(done.stderr)
    assert report["message"] == 'invalid card "ops/Service/ingestor": a card ref: card ref is missing @version'
    bad_issuer = auth(admin_peer, tmp_path, "workload-binding", "add", "--issuer", "http://remote.example",
                      "--subject", "s", "--card", "ops/Service/ingestor@1.0.0")
    assert error_report(bad_issuer.stderr)["message"] == (
        "invalid issuer \"http://remote.example\": an issuer URL: URL scheme 'http' is not allowed")
    assert admin_peer.requests() == []


def test_a_list_reply_that_is_no_array_prints_nothing(admin_peer, tmp_path):
    admin_peer.script("GET /v1/admin/trusted-issuers", {"status": 200, "body": "{}"})
    done = auth(admin_peer, tmp_path, "trusted-issuer", "list")
    assert error_report(done.stderr)["message"].startswith("[VELK_SPEC_500_INTERNAL] response deserialization failed: ")
    assert done.stdout == ""
