"""`velk gateway` against the loopback gateway administration."""

import json

import pytest

from cli_auth_support import error_report, run_velk
from gateway_support import TOKEN, deployment, gateway_peer, gateway_requests, seed_credential  # noqa: F401


@pytest.fixture
def gateway(gateway_peer, tmp_path):  # noqa: F811
    home = tmp_path / "home"
    home.mkdir(mode=0o700)

    def run(*args, stdin=None):
        if stdin is not None:
            import subprocess
            from cli_auth_support import command_env, velk_command
            return subprocess.run([velk_command(), "gateway", *args, "--server", gateway_peer.origin],
                                  input=stdin, capture_output=True, text=True, timeout=60,
                                  env=command_env(home, VELK_ACCESS_TOKEN=TOKEN))
        return run_velk(home, "gateway", *args, "--server", gateway_peer.origin, VELK_ACCESS_TOKEN=TOKEN)

    return run


def document(tmp_path, value, name="doc.json"):
    path = tmp_path / name
    path.write_text(value if isinstance(value, str) else json.dumps(value))
    return str(path)


CREDENTIAL = {"name": "openai-main", "provider": "openai", "source": {"managed_secret": {"secret": "sk-secret-1"}}}


def test_credential_verbs(gateway, gateway_peer, tmp_path):
    put = gateway("credential", "put", "--file", document(tmp_path, CREDENTIAL))
    assert put.returncode == 0, put.stderr
    view = json.loads(put.stdout)
    assert put.stdout.endswith("}\n") and put.stdout.startswith('{\n  "name": "openai-main",\n')
    assert view["source"] == "managed_secret" and view["rotated_at"] is None
    assert "sk-secret-1" not in put.stdout + put.stderr
    method, target, body = gateway_requests(gateway_peer)[0]
    assert (method, target) == ("PUT", "/v1/admin/gateway/provider-credentials/openai-main")
    assert body == '{"name":"openai-main","provider":"openai","source":{"managed_secret":{"secret":"sk-secret-1"}}}'

    env_source = dict(CREDENTIAL, source={"environment": {"binding": "openai-key"}})
    rotated = gateway("credential", "put", "--file", "-", stdin=json.dumps(env_source))
    assert rotated.returncode == 0, rotated.stderr
    assert json.loads(rotated.stdout)["rotated_at"] is not None
    assert gateway_requests(gateway_peer)[1][2].endswith('"source":{"environment":{"binding":"openai-key"}}}')

    got = gateway("credential", "get", "openai-main")
    assert json.loads(got.stdout)["source"] == {"environment": {"binding": "openai-key"}}
    listed = gateway("credential", "list")
    assert [item["name"] for item in json.loads(listed.stdout)] == ["openai-main"]
    assert listed.stdout.startswith("[\n  {\n    \"name\"")

    deployed = gateway("deployment", "put", "--file",
                       document(tmp_path, deployment("primary", auth={"bearer": {"credential": "openai-main"}})))
    assert deployed.returncode == 0, deployed.stderr
    in_use = gateway("credential", "delete", "openai-main")
    assert in_use.returncode == 1
    assert error_report(in_use.stderr)["code"] == "VELK_GATEWAY_409_RESOURCE_CONFLICT"
    assert gateway("deployment", "delete", "primary").stdout == ""

    revoked = gateway("credential", "revoke", "openai-main")
    assert json.loads(revoked.stdout)["state"] == "revoked"
    assert gateway_requests(gateway_peer)[-1][:2] == (
        "POST", "/v1/admin/gateway/provider-credentials/openai-main/revoke")
    deleted = gateway("credential", "delete", "openai-main")
    assert (deleted.returncode, deleted.stdout) == (0, "")
    missing = gateway("credential", "get", "openai-main")
    assert missing.returncode == 1
    assert error_report(missing.stderr)["code"] == "VELK_GATEWAY_404_RESOURCE_NOT_FOUND"
    assert gateway("credential", "list").stdout == "[]\n"


def test_deployment_verbs(gateway, gateway_peer, tmp_path):
    put = gateway("deployment", "put", "--file", document(tmp_path, deployment("primary", capabilities=["images"])))
    assert put.returncode == 0, put.stderr
    assert json.loads(put.stdout) == {"name": "primary", "adapter": "openai", "auth": "none",
                                      "capabilities": ["images"], "access": "open"}
    assert json.loads(gateway("deployment", "get", "primary").stdout)["name"] == "primary"
    assert [item["name"] for item in json.loads(gateway("deployment", "list").stdout)] == ["primary"]
    assert gateway("deployment", "delete", "primary").returncode == 0
    assert gateway("deployment", "delete", "primary").returncode == 0
    assert gateway("deployment", "list").stdout == "[]\n"


def test_a_deployment_list_stops_at_the_first_failure(gateway, gateway_peer, tmp_path):
    seed_credential(gateway_peer, "openai-main")
    listed = [deployment("first", auth={"bearer": {"credential": "openai-main"}}),
              deployment("second", auth={"bearer": {"credential": "absent-key"}}),
              deployment("third")]
    run = gateway("deployment", "put", "--file", document(tmp_path, listed))
    assert run.returncode == 64
    assert json.loads(run.stdout) == [
        {"name": "first", "status": "completed"},
        {"name": "second", "status": "failed", "code": "VELK_GATEWAY_400_INVALID_CONFIGURATION"},
        {"name": "third", "status": "unattempted"},
    ]
    assert error_report(run.stderr)["code"] == "VELK_GATEWAY_400_INVALID_CONFIGURATION"
    puts = [target for method, target, _ in gateway_requests(gateway_peer) if method == "PUT"]
    assert puts[-2:] == ["/v1/admin/gateway/provider-deployments/first",
                         "/v1/admin/gateway/provider-deployments/second"]

    one = gateway("deployment", "put", "--file", document(tmp_path, [deployment("third")]))
    assert json.loads(one.stdout) == [{"name": "third", "status": "completed"}]


def file_error(run):
    assert run.returncode == 64, run.stderr
    report = error_report(run.stderr)
    assert report["code"] == "VELK_CLI_400_INVALID_ARGUMENT"
    return report["message"]


@pytest.mark.parametrize("text, reason", [
    ("", "a complete JSON document (decode failed at line 1, column 0)"),
    ("[ ]", "a nonempty list of deployments"),
    ("[", "a complete JSON document (decode failed at line 1, column 1)"),
    ("\f[]", "well-formed JSON (decode failed at line 1, column 1)"),
    (json.dumps([deployment("aaa"), deployment("bbb"), deployment("ccc"), deployment("aaa")]),
     "unique deployment names ([3] repeats an earlier name)"),
    (json.dumps([deployment("aaa"), deployment("bbb", models=[])]),
     "[1].gateway field models is invalid: must be omitted or list at least one model"),
    (json.dumps([deployment("aaa", adapter="anthropic", capabilities=["embeddings"])]),
     "[0].gateway field capabilities is invalid: declares an operation the adapter does not serve"),
    ('{"name": "aaa", "adapter": "openai", "auth": "none", "extra": 1}',
     "JSON matching this command's request contract (decode failed at line 1, column 60)"),
    ('{"name": "aaa", "adapter": "openai", "auth": "none"} x', "well-formed JSON (decode failed at line 1, column 54)"),
])
def test_deployment_documents_refused_before_sending(gateway, gateway_peer, tmp_path, text, reason):
    path = document(tmp_path, text)
    assert file_error(gateway("deployment", "put", "--file", path)) == f"invalid --file {path}: {reason}"
    assert gateway_requests(gateway_peer) == []


def test_a_single_deployment_skips_the_list_checks(gateway, tmp_path):
    run = gateway("deployment", "put", "--file", document(tmp_path, deployment("aaa", models=[])))
    assert run.returncode == 0, run.stderr
    assert json.loads(run.stdout)["models"] == []


def test_plain_http_base_urls_reach_loopback_only(gateway, tmp_path):
    remote = deployment("remote", adapter={"openai_compatible": {"base_url": "http://provider.example/v1"}})
    message = file_error(gateway("deployment", "put", "--file", document(tmp_path, remote)))
    assert "JSON matching this command's request contract" in message
    local = deployment("local", adapter={"openai_compatible": {"base_url": "http://localhost:9/v1"}})
    assert gateway("deployment", "put", "--file", document(tmp_path, local)).returncode == 0


def test_a_missing_document_is_an_io_failure(gateway, tmp_path):
    run = gateway("fallback-policy", "put", "--file", str(tmp_path / "absent.json"))
    report = error_report(run.stderr)
    assert report["code"] == "VELK_CLI_500_IO"
    assert report["message"] == "io failed: No such file or directory (os error 2)"


def test_policy_verbs(gateway, gateway_peer, tmp_path):
    gateway("deployment", "put", "--file", document(tmp_path, deployment("primary")))
    fallback = {"rules": [{"scope": {"operation": ["images"]}, "candidates": [["primary", "gpt-image"]]}]}
    put = gateway("fallback-policy", "put", "--file", document(tmp_path, fallback))
    assert put.returncode == 0, put.stderr
    expected = {"rules": [{"scope": {"operation": {"operation": "images"}},
                           "candidates": [{"deployment": "primary", "model": "gpt-image"}]}]}
    assert json.loads(put.stdout) == expected
    assert json.loads(gateway("fallback-policy", "get").stdout) == expected
    assert gateway("fallback-policy", "delete").stdout == ""
    assert json.loads(gateway("fallback-policy", "get").stdout) == {"rules": []}

    governance = {"limits": [{"subject": "tenant", "target": "all"}], "budgets": [], "pricing": [],
                  "unknown_cost": "reject"}
    put = gateway("governance-policy", "put", "--file", document(tmp_path, governance))
    assert put.returncode == 0, put.stderr
    assert '"tokens_per_minute": null' in put.stdout
    assert json.loads(gateway("governance-policy", "get").stdout)["unknown_cost"] == "reject"
    assert gateway("governance-policy", "delete").returncode == 0
    assert json.loads(gateway("governance-policy", "get").stdout)["unknown_cost"] == "allow_unpriced"

    capture = gateway("capture-policy", "put", "--file", "-", stdin='{"mode": "metadata", "payload_fields": []}')
    assert capture.returncode == 0, capture.stderr
    assert capture.stdout == '{\n  "mode": "metadata",\n  "payload_fields": [],\n  "version": 2\n}\n'
    assert json.loads(gateway("capture-policy", "get").stdout)["version"] == 2


@pytest.mark.parametrize("resource, text, reason", [
    ("capture-policy", '{"mode": "metadata", "payload_fields": [], "version": 3}',
     "JSON matching this command's request contract (decode failed at line 1, column 52)"),
    ("governance-policy", '{"limits": [], "budgets": [], "pricing": []}',
     "JSON matching this command's request contract (decode failed at line 1, column 44)"),
    ("fallback-policy", '  \n\t', "a complete JSON document (decode failed at line 2, column 1)"),
    ("credential", '{"name": "abc", "provider": "openai", "source": "managed_secret"}',
     "JSON matching this command's request contract (decode failed at line 1, column 65)"),
])
def test_policy_and_credential_documents_refused(gateway, gateway_peer, tmp_path, resource, text, reason):
    path = document(tmp_path, text)
    assert file_error(gateway(resource, "put", "--file", path)) == f"invalid --file {path}: {reason}"
    assert gateway_requests(gateway_peer) == []


@pytest.mark.parametrize("resource", ["deployment", "credential", "fallback-policy", "governance-policy",
                                      "capture-policy"])
def test_a_refused_document_sends_no_token_exchange(gateway_peer, tmp_path, resource):  # noqa: F811
    # An API key is exchanged for a token when the command connects: a
    # refused document must stop the command before that exchange.
    home = tmp_path / "home"
    home.mkdir(mode=0o700)
    path = document(tmp_path, "[")
    run = run_velk(home, "gateway", resource, "put", "--file", path, "--server", gateway_peer.origin,
                   VELK_API_KEY="velk_key_for_the_exchange")
    assert file_error(run).startswith(f"invalid --file {path}: ")
    assert gateway_peer.requests() == []


def test_a_capture_policy_has_no_delete(gateway):
    assert gateway("capture-policy", "delete").returncode == 64


def test_a_refused_credential_document_never_shows_its_secret(gateway, gateway_peer, tmp_path):
    leaked = dict(CREDENTIAL, provider="Not An Identifier")
    run = gateway("credential", "put", "--file", document(tmp_path, leaked))
    assert run.returncode == 64
    assert "sk-secret-1" not in run.stdout + run.stderr
    assert gateway_requests(gateway_peer) == []
