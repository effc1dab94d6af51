"""`velk auth status|logout|refresh|access-token|issue-key`: output, exit
status and the saved logins each leaves, against the loopback peers."""

import json
import re
from base64 import b64decode

import pytest

from cli_auth_support import error_report, request_forms, run_velk, write_saved_logins

EXPIRY = "2026-03-01T12:00:00.250Z"


@pytest.fixture
def peer(fake_peer):
    return fake_peer(dialect="platform_auth+platform_credentials", plain=True)


def test_status_without_saved_logins_prints_the_hint(tmp_path):
    done = run_velk(tmp_path / "home", "auth", "status")
    assert (done.returncode, done.stdout) == (0, "No saved logins. Run `velk auth login --server URL --tenant KEY`.\n")


def test_status_lists_every_login_in_stored_order_without_tokens(tmp_path):
    home = tmp_path / "home"
    write_saved_logins(home, [("https://a.example", "one", "secret-a", EXPIRY, "refresh-secret-a"),
                              ("https://b.example", "two", "secret-b", "2026-03-01T12:00:00Z", "refresh-secret-b")])
    done = run_velk(home, "auth", "status")
    assert done.returncode == 0
    assert done.stdout == ("server:     https://a.example\ntenant:     one\nexpires_at: 2026-03-01 12:00:00.250 UTC\n"
                           "server:     https://b.example\ntenant:     two\nexpires_at: 2026-03-01 12:00:00 UTC\n")
    assert "secret" not in done.stdout + done.stderr


def test_status_refuses_a_credentials_file_others_can_read(tmp_path):
    home = tmp_path / "home"
    write_saved_logins(home, [("https://a.example", "one", "secret-a", EXPIRY, "refresh-secret-a")]).chmod(0o644)
    done = run_velk(home, "auth", "status")
    assert done.returncode != 0
    assert done.stdout == ""
    assert "secret" not in done.stderr


def test_logout_removes_the_latest_login_of_the_server_then_the_next(peer, tmp_path):
    home = tmp_path / "home"
    credentials = write_saved_logins(home, [
        (peer.origin, "a", "access-a", EXPIRY, "refresh-a"),
        ("https://other.example", "a", "access-o", EXPIRY, "refresh-o"),
        (peer.origin, "b", "access-b", EXPIRY, "refresh-b"),
    ])
    first = run_velk(home, "auth", "logout", "--server", peer.origin)
    assert (first.returncode, first.stdout, first.stderr) == (0, f"Logged out of {peer.origin} tenant b.\n", "")
    second = run_velk(home, "auth", "logout", "--server", peer.origin)
    assert second.stdout == f"Logged out of {peer.origin} tenant a.\n"
    third = run_velk(home, "auth", "logout", "--server", peer.origin)
    assert (third.returncode, third.stdout) == (0, f"No saved login for {peer.origin}.\n")
    # Only the server's logins went; the other server's stays.
    assert "https://other.example" in credentials.read_text()
    assert request_forms(peer, "/auth/revoke") == [
        [("client_id", "velk-cli"), ("token", "refresh-b"), ("token_type_hint", "refresh_token")],
        [("client_id", "velk-cli"), ("token", "refresh-a"), ("token_type_hint", "refresh_token")],
    ]


def test_logout_of_a_tenant_without_a_login_removes_nothing(peer, tmp_path):
    home = tmp_path / "home"
    credentials = write_saved_logins(home, [(peer.origin, "a", "access-a", EXPIRY, "refresh-a"),
                                            (peer.origin, "b", "access-b", EXPIRY, "refresh-b")])
    before = credentials.read_text()
    done = run_velk(home, "auth", "logout", "--server", peer.origin, "--tenant", "c")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_CLIENT_401_SAVED_LOGIN_UNUSABLE"
    assert f"no saved login for {peer.origin} matches tenant c" in report["message"]
    assert credentials.read_text() == before


def test_logout_with_the_server_unreachable_still_removes_the_login(tmp_path):
    home = tmp_path / "home"
    origin = "http://127.0.0.1:9"
    credentials = write_saved_logins(home, [(origin, "a", "access-a", EXPIRY, "refresh-a")])
    done = run_velk(home, "auth", "logout", "--server", origin)
    assert (done.returncode, done.stdout) == (0, f"Logged out of {origin} tenant a.\n")
    assert done.stderr.startswith("warning: the server did not confirm revocation ([VELK_CLIENT_503_TRANSPORT_DOWN] ")
    assert done.stderr.endswith("; the saved login was removed locally, but its refresh token stays valid on the "
                                "server until it expires\n")
    assert "refresh-a" not in done.stderr
    assert "[[logins]]" not in credentials.read_text()


def test_logout_names_the_servers_refusal_of_the_revocation(peer, tmp_path):
    home = tmp_path / "home"
    write_saved_logins(home, [(peer.origin, "a", "access-a", EXPIRY, "refresh-a")])
    peer.script("POST /auth/revoke", {"status": 400, "headers": [["content-type", "application/json"]],
                                      "body": '{"error": "invalid_grant", "error_description": "gone"}'})
    done = run_velk(home, "auth", "logout", "--server", peer.origin)
    assert done.returncode == 0
    assert "([VELK_AUTH_401_INVALID_TOKEN] gone)" in done.stderr


@pytest.mark.parametrize("value", [None, ""])
def test_refresh_without_a_refresh_token_fails_before_any_request(peer, tmp_path, value):
    variables = {} if value is None else {"VELK_REFRESH_TOKEN": value}
    done = run_velk(tmp_path / "home", "auth", "refresh", "--server", peer.origin, **variables)
    assert error_report(done.stderr)["code"] == "VELK_CLI_401_NO_REFRESH_TOKEN"
    assert peer.requests() == []


def test_refresh_prints_the_rotated_tokens(peer, tmp_path):
    done = run_velk(tmp_path / "home", "auth", "refresh", "--server", peer.origin, VELK_REFRESH_TOKEN="refresh-start")
    assert done.returncode == 0, done.stderr
    assert re.fullmatch(r"access_token:  issued-\d+\nrefresh_token: refresh-\d+\nexpires_in:    3600\n", done.stdout)
    assert request_forms(peer, "/auth/token") == [
        [("grant_type", "refresh_token"), ("refresh_token", "refresh-start"), ("client_id", "velk-cli")]]
    assert not (tmp_path / "home").exists()


def test_refresh_of_a_reply_without_refresh_token_or_lifetime_prints_two_lines(peer, tmp_path):
    peer.script("POST /auth/token", {"status": 200, "headers": [["content-type", "application/json"]],
                                     "body": '{"access_token": "new-access", "token_type": "Bearer"}'})
    done = run_velk(tmp_path / "home", "auth", "refresh", "--server", peer.origin, VELK_REFRESH_TOKEN="refresh-x")
    assert (done.returncode, done.stdout) == (0, "access_token:  new-access\nexpires_in:    0\n")


def test_a_refused_refresh_reports_the_mapped_error_without_the_token(peer, tmp_path):
    done = run_velk(tmp_path / "home", "auth", "refresh", "--server", peer.origin,
                    VELK_REFRESH_TOKEN="refresh-refused-secret")
    assert error_report(done.stderr)["code"] == "VELK_AUTH_401_INVALID_TOKEN"
    assert done.stdout == ""
    assert "refresh-refused-secret" not in done.stderr


def test_access_token_prints_the_token_and_exactly_one_newline(tmp_path):
    done = run_velk(tmp_path / "home", "auth", "access-token", VELK_ACCESS_TOKEN="ready-token")
    assert (done.returncode, done.stdout, done.stderr) == (0, "ready-token\n", "")


def test_access_token_exchanges_an_api_key(peer, tmp_path):
    done = run_velk(tmp_path / "home", "auth", "access-token", "--server", peer.origin, VELK_API_KEY="velk_ak_test")
    assert done.returncode == 0, done.stderr
    assert re.fullmatch(r"issued-\d+\n", done.stdout)


@pytest.mark.parametrize(
    "variables, code",
    [
        ({}, "VELK_CLI_401_NO_CREDENTIALS"),
        ({"VELK_API_KEY": "velk_ak_refused_secret"}, "VELK_AUTH_401_INVALID_TOKEN"),
        ({"VELK_API_KEY": "velk_ak_secret", "VELK_TENANT": "acme"}, "VELK_CLI_400_CLIENT_CONFIG"),
    ],
)
def test_access_token_failures_never_show_the_credential(peer, tmp_path, variables, code):
    done = run_velk(tmp_path / "home", "auth", "access-token", "--server", peer.origin, **variables)
    assert done.stdout == ""
    assert error_report(done.stderr)["code"] == code
    assert "secret" not in done.stderr


def test_access_token_refuses_a_remote_cleartext_server(tmp_path):
    done = run_velk(tmp_path / "home", "auth", "access-token", "--server", "http://example.com",
                    VELK_ACCESS_TOKEN="ready-token")
    report = error_report(done.stderr)
    assert report["message"] == ("client configuration failed: http_config.base_url: remote cleartext HTTP is not "
                                 "allowed; use https:// or a loopback host")


def issue_key(peer, home, *extra, **variables):
    return run_velk(home, "auth", "issue-key", "--server", peer.origin, "--kind", "Agent", "--name", "helper",
                    "--version", "1.0.0", "--space", "team", *extra,
                    **({"VELK_ACCESS_TOKEN": "issued-1"} | variables))


def issue_key_bodies(peer):
    return [json.loads(b64decode(request["body_b64"])) for request in peer.requests()
            if request["target"] == "/auth/issue-key"]


def test_issue_key_prints_the_key_once_with_its_metadata(peer, tmp_path):
    done = issue_key(peer, tmp_path / "home")
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert [line[:14] for line in lines] == ["key_id:       ", "principal_id: ", "key:          ", "prefix:       ",
                                             "card_ref:     ", "created_at:   ", "expires_at:   "]
    assert re.fullmatch(r"key:          velk_ak_issued\d+", lines[2])
    assert lines[4:] == ["card_ref:     team/Agent/helper@1.0.0", "created_at:   2026-03-01 12:00:00 UTC",
                         "expires_at:   2026-03-01 13:00:00.250 UTC"]
    assert issue_key_bodies(peer) == [{"card_ref": {"kind": "Agent", "name": "helper", "version": "1.0.0",
                                                    "space": "team"}}]


def test_issue_key_sends_the_label_and_lifetime_when_given(peer, tmp_path):
    done = issue_key(peer, tmp_path / "home", "--label", "ci", "--expires-in-seconds", "600")
    assert done.returncode == 0, done.stderr
    assert list(issue_key_bodies(peer)[0].items())[1:] == [("label", "ci"), ("expires_in_seconds", 600)]


def test_issue_key_refuses_an_unknown_card_kind_before_any_request(peer, tmp_path):
    done = run_velk(tmp_path / "home", "auth", "issue-key", "--server", peer.origin, "--kind", "Gadget", "--name",
                    "helper", "--version", "1.0.0", "--space", "team", VELK_ACCESS_TOKEN="issued-1")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_CLI_400_INVALID_ARGUMENT"
    assert report["message"].startswith('invalid card "team/Gadget/helper@1.0.0": a card ref: unknown card kind')
    assert peer.requests() == []


@pytest.mark.parametrize(
    "body, named",
    [
        ('{"key_id": "0190d9a0-0000-7000-8000-000000000001", "principal_id": "0190d9a0-0000-7000-8000-000000000002", '
         '"key": "velk_ak_leaked", "prefix": "p", "card_ref": {"kind": "Agent", "name": "helper", "version": "1.0.0"}, '
         '"created_at": "2026-03-01T12:00:00Z", "expires_at": "2026-03-01T13:00:00Z", "extra": 1}', "unknown field `extra`"),
        ('{"key_id": "0190d9a0-0000-7000-8000-000000000001", "principal_id": "0190d9a0-0000-7000-8000-000000000002", '
         '"key": "velk_ak_leaked", "prefix": "p", "card_ref": {"kind": "Agent", "name": "helper", "version": "1.0.0"}, '
         '"created_at": "2026-03-01T12:00:00Z"}', "missing field `expires_at`"),
        ("", "response deserialization failed"),
    ],
)
def test_issue_key_refuses_a_reply_that_is_no_issued_key(peer, tmp_path, body, named):
    peer.script("POST /auth/issue-key", {"status": 200, "headers": [["content-type", "application/json"]],
                                         "body": body})
    done = issue_key(peer, tmp_path / "home")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_SPEC_500_INTERNAL"
    assert report["message"].startswith("[VELK_SPEC_500_INTERNAL] response deserialization failed: ")
    assert named in report["message"]
    assert done.stdout == ""
    assert "leaked" not in done.stderr
