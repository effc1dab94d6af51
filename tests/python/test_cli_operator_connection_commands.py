"""`velk operator-connection create|list|get|update|disable` against the loopback platform peer: request
bodies from files or standard input, redacted views printed as indented JSON, secrets only in request
bodies."""

import json
import subprocess

import pytest

from admin_support import admin_peer, bodies, problem, targets  # noqa: F401
from cli_auth_support import command_env, error_report, run_velk, velk_command

SECRETS = ("xoxb-first-secret", "xoxb-rotated-secret", "pd-integration-key", "hunter2", "header-secret")


def connection(peer, home, *args):
    return run_velk(home, "operator-connection", *args, "--server", peer.origin, VELK_ACCESS_TOKEN="issued-admin")


def connection_with_stdin(peer, home, stdin, *args):
    return subprocess.run([velk_command(), "operator-connection", *args, "--server", peer.origin],
                          input=stdin, capture_output=True, text=True, timeout=60,
                          env=command_env(home, VELK_ACCESS_TOKEN="issued-admin"))


def body_file(tmp_path, name, text):
    path = tmp_path / name
    path.write_text(text)
    return str(path)


def test_a_connection_is_created_read_rotated_and_disabled(admin_peer, tmp_path):
    created = connection_with_stdin(admin_peer, tmp_path, (
        "provider: slack\n"
        "name: ops-chat\n"
        "workspace_id: T0123\n"
        "bot_token: xoxb-first-secret\n"), "create", "--body-file", "-")
    assert created.returncode == 0, created.stderr
    view = json.loads(created.stdout)
    assert list(view) == ["connection_id", "name", "provider", "workspace_id", "status", "created_at", "updated_at"]
    assert (view["provider"], view["workspace_id"], view["status"]) == ("slack", "T0123", "active")
    # The peer wrote its times at +02:00; they are printed in UTC.
    assert (view["created_at"], view["updated_at"]) == ("2026-03-01T12:00:00.120Z", "2026-03-01T12:00:00.120Z")
    assert created.stdout.startswith('{\n  "connection_id": "')
    assert created.stdout.endswith('"\n}\n')
    connection_id = view["connection_id"]

    got = connection(admin_peer, tmp_path, "get", "--connection-id", connection_id.upper())
    assert got.stdout == created.stdout
    rotated = connection(admin_peer, tmp_path, "update", "--connection-id", connection_id, "--body-file",
                         body_file(tmp_path, "rotate.json", '{"provider":"slack","bot_token":"xoxb-rotated-secret"}'))
    assert json.loads(rotated.stdout)["updated_at"] == "2026-03-02T08:30:00.000001Z"
    disabled = connection(admin_peer, tmp_path, "disable", "--connection-id", connection_id)
    assert json.loads(disabled.stdout)["status"] == "disabled"
    listed = connection(admin_peer, tmp_path, "list")
    assert json.loads(listed.stdout) == [json.loads(disabled.stdout)]
    assert listed.stdout.startswith('[\n  {\n    "connection_id": ')
    assert listed.stdout.endswith("\n  }\n]\n")

    path = f"/v1/operator-connections/{connection_id}"
    assert targets(admin_peer, "/v1/") == [("POST", "/v1/operator-connections"), ("GET", path), ("PATCH", path),
                                           ("DELETE", path), ("GET", "/v1/operator-connections")]
    assert bodies(admin_peer, "POST", "/v1/operator-connections") == [
        '{"provider":"slack","name":"ops-chat","workspace_id":"T0123","bot_token":"xoxb-first-secret"}']
    assert bodies(admin_peer, "PATCH", path) == ['{"provider":"slack","bot_token":"xoxb-rotated-secret"}']
    for output in (created, got, rotated, disabled, listed):
        assert not any(secret in output.stdout + output.stderr for secret in SECRETS)


@pytest.mark.parametrize("body, sent, view_details", [
    ('{"provider":"pager_duty","integration_key":"pd-integration-key","name":"pager"}',
     '{"provider":"pager_duty","name":"pager","integration_key":"pd-integration-key"}', {}),
    ("provider: http\nname: hook\norigin: HTTPS://Hooks.Example:443/\n"
     "auth: {scheme: basic, username: admin, password: hunter2}\n",
     '{"provider":"http","name":"hook","origin":"https://hooks.example",'
     '"auth":{"scheme":"basic","username":"admin","password":"hunter2"}}',
     {"origin": "https://hooks.example", "auth": {"scheme": "basic"}}),
    ("provider: http\nname: hook\norigin: http://127.0.0.1:9000\n"
     "auth: {scheme: header, name: X-Api-Key, value: header-secret}\n",
     '{"provider":"http","name":"hook","origin":"http://127.0.0.1:9000",'
     '"auth":{"scheme":"header","name":"X-Api-Key","value":"header-secret"}}',
     {"origin": "http://127.0.0.1:9000", "auth": {"scheme": "header", "name": "X-Api-Key"}}),
])
def test_each_provider_is_sent_in_its_written_order_and_shown_redacted(admin_peer, tmp_path, body, sent,
                                                                       view_details):
    created = connection(admin_peer, tmp_path, "create", "--body-file", body_file(tmp_path, "body", body))
    assert created.returncode == 0, created.stderr
    view = json.loads(created.stdout)
    assert {key: view[key] for key in view_details} == view_details
    assert set(view) == {"connection_id", "name", "provider", "status", "created_at", "updated_at", *view_details}
    assert bodies(admin_peer, "POST", "/v1/operator-connections") == [sent]
    assert not any(secret in created.stdout for secret in SECRETS)


def test_an_empty_list_prints_an_empty_array(admin_peer, tmp_path):
    listed = connection(admin_peer, tmp_path, "list")
    assert (listed.returncode, listed.stdout) == (0, "[]\n")


def test_server_refusals_end_the_command_with_their_own_codes(admin_peer, tmp_path):
    pager = body_file(tmp_path, "pager.yaml", "provider: pager_duty\nname: pager\nintegration_key: pd-integration-key\n")
    first = connection(admin_peer, tmp_path, "create", "--body-file", pager)
    twin = connection(admin_peer, tmp_path, "create", "--body-file", pager)
    assert (error_report(twin.stderr)["code"], twin.stdout) == ("VELK_OPERATOR_409_CONNECTION_CONFLICT", "")
    connection_id = json.loads(first.stdout)["connection_id"]
    other_provider = connection(admin_peer, tmp_path, "update", "--connection-id", connection_id, "--body-file",
                                body_file(tmp_path, "slack.yaml", "provider: slack\nworkspace_id: T1\n"))
    assert error_report(other_provider.stderr)["code"] == "VELK_OPERATOR_400_INVALID_CONNECTION"
    empty_secret = connection(admin_peer, tmp_path, "update", "--connection-id", connection_id, "--body-file",
                              body_file(tmp_path, "empty.yaml", "provider: pager_duty\nintegration_key: ''\n"))
    assert error_report(empty_secret.stderr)["code"] == "VELK_OPERATOR_400_INVALID_CONNECTION"
    missing = connection(admin_peer, tmp_path, "get", "--connection-id", "0190d9a0-0000-7000-8000-00000000ffff")
    assert error_report(missing.stderr)["code"] == "VELK_OPERATOR_404_CONNECTION_NOT_FOUND"
    admin_peer.script("POST /v1/operator-connections", problem(503, "VELK_OPERATOR_503_KEY_UNAVAILABLE"))
    unavailable = connection(admin_peer, tmp_path, "create", "--body-file", pager)
    assert error_report(unavailable.stderr)["code"] == "VELK_OPERATOR_503_KEY_UNAVAILABLE"
    # A create is never resent.
    assert [target for target in targets(admin_peer, "/v1/") if target[0] == "POST"] == [
        ("POST", "/v1/operator-connections")] * 3


@pytest.mark.parametrize("text, reason", [
    ("", "an operator connection request body"),
    ("provider: email\nname: ops\n", "an operator connection request body (mismatch at line 1 column 11)"),
    ('provider: "slack\nname: x\n', "an operator connection request body (mismatch at line 3 column 1)"),
    # A member of the provider's variant is read after the walk, where its place is no longer known.
    ("provider: slack\nname: chat\nworkspace_id: T1\nbot_token: 12345\n", "an operator connection request body"),
    ("provider: pager_duty\nname: ops\nintegration_key: pd-integration-key\n---\nprovider: slack\n",
     "an operator connection request body"),
])
def test_a_body_that_is_no_request_fails_before_anything_is_sent(admin_peer, tmp_path, text, reason):
    path = body_file(tmp_path, 'odd "name"\\.yaml', text)
    done = connection(admin_peer, tmp_path, "create", "--body-file", path)
    report = error_report(done.stderr)
    escaped = path.replace("\\", "\\\\").replace('"', '\\"')
    assert (done.returncode, report["code"]) == (64, "VELK_CLI_400_INVALID_ARGUMENT")
    assert report["message"] == f'invalid body-file "{escaped}": {reason}'
    assert "pd-integration-key" not in done.stderr and "12345" not in done.stderr
    assert admin_peer.requests() == []


def test_an_unreadable_or_oversized_body_fails_before_anything_is_sent(admin_peer, tmp_path):
    missing = connection(admin_peer, tmp_path, "create", "--body-file", str(tmp_path / "absent.yaml"))
    report = error_report(missing.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_500_IO",
                                                   "io failed: No such file or directory (os error 2)")
    huge = tmp_path / "huge.yaml"
    huge.write_bytes(b"provider: pager_duty\nname: ops\nintegration_key: " + b"k" * (16 * 1024 * 1024) + b"\n")
    oversized = connection(admin_peer, tmp_path, "create", "--body-file", str(huge))
    assert error_report(oversized.stderr)["message"] == (
        f'invalid body-file "{huge}": a request body of at most 16 MiB')
    assert admin_peer.requests() == []
