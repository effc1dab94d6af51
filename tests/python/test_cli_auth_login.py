"""`velk auth login` end to end: the real command runs the device flow
against the loopback auth peer, which the test approves, denies or leaves
pending."""

import os
import re
import signal
import stat
import subprocess
import time

import pytest

from cli_auth_support import command_env, error_report, post_json, request_forms, run_velk, velk_command

USER_CODE = re.compile(r"First copy your one-time code: (\S+)\n")


@pytest.fixture
def auth_peer(fake_peer):
    return fake_peer(dialect="platform_auth", plain=True)


@pytest.fixture
def browser(tmp_path):
    """A stand-in xdg-open on PATH that records the URL it was asked to open."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    opened = tmp_path / "opened"
    opener = bin_dir / "xdg-open"
    opener.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    opener.chmod(opener.stat().st_mode | stat.S_IXUSR)
    return {"PATH": f"{bin_dir}:{os.environ['PATH']}"}, opened


def start_login(home, origin, *extra, **variables):
    return subprocess.Popen([velk_command(), "auth", "login", "--server", origin, "--tenant", "acme", *extra],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            env=command_env(home, **variables))


def read_prompt(login):
    """The three lines the command shows before it polls."""
    return "".join(login.stderr.readline() for _ in range(3))


def test_login_saves_the_approved_login_and_prints_no_token(auth_peer, browser, tmp_path):
    home = tmp_path / "home"
    path_env, opened = browser
    login = start_login(home, auth_peer.origin, **path_env)
    prompt = read_prompt(login)
    user_code = USER_CODE.match(prompt).group(1)
    expected_url = f"https://127.0.0.1:{auth_peer.port}/device?user_code={user_code}"
    assert prompt == (f"First copy your one-time code: {user_code}\n"
                      f"Then approve it and sign in to tenant acme at:\n  {expected_url}\n")
    post_json(auth_peer.origin, "/auth/test/device", {"user_code": user_code, "decision": "approve"})
    stdout, stderr = login.communicate(timeout=30)

    assert login.returncode == 0, stderr
    lines = stdout.splitlines()
    assert lines[:3] == [f"Logged in to {auth_peer.origin} tenant acme.", f"server:     {auth_peer.origin}",
                         "tenant:     acme"]
    assert re.fullmatch(r"expires_at: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})? UTC", lines[3])
    assert len(lines) == 4
    assert "issued-" not in stdout + stderr and "refresh-" not in stdout + stderr
    assert opened.read_text() == expected_url + "\n"
    assert request_forms(auth_peer, "/auth/device_authorization") == [[("client_id", "velk-cli"),
                                                                       ("tenant", "acme")]]

    credentials = home / "credentials.toml"
    assert stat.S_IMODE(credentials.stat().st_mode) == 0o600
    assert f'origin = "{auth_peer.origin}"' in credentials.read_text()
    status = run_velk(home, "auth", "status")
    assert status.returncode == 0
    assert status.stdout.splitlines() == lines[1:]
    # The saved login is what the credential chain then uses.
    token = run_velk(home, "auth", "access-token", "--server", auth_peer.origin)
    assert token.returncode == 0, token.stderr
    assert re.fullmatch(r"issued-\d+\n", token.stdout)


def test_a_second_login_replaces_the_first_of_its_tenant(auth_peer, tmp_path):
    home = tmp_path / "home"
    for _ in range(2):
        login = start_login(home, auth_peer.origin, "--no-browser")
        user_code = USER_CODE.match(read_prompt(login)).group(1)
        post_json(auth_peer.origin, "/auth/test/device", {"user_code": user_code, "decision": "approve"})
        login.communicate(timeout=30)
        assert login.returncode == 0
    assert (home / "credentials.toml").read_text().count("[[logins]]") == 1


@pytest.mark.parametrize(
    "decision, code",
    [("deny", "VELK_AUTH_400_DEVICE_AUTHORIZATION"), ("expire", "VELK_AUTH_400_DEVICE_AUTHORIZATION")],
)
def test_a_refused_sign_in_fails_with_its_platform_error_and_saves_nothing(auth_peer, tmp_path, decision, code):
    home = tmp_path / "home"
    login = start_login(home, auth_peer.origin, "--no-browser")
    user_code = USER_CODE.match(read_prompt(login)).group(1)
    post_json(auth_peer.origin, "/auth/test/device", {"user_code": user_code, "decision": decision})
    stdout, stderr = login.communicate(timeout=30)
    assert login.returncode != 0
    assert stdout == ""
    assert error_report(stderr)["code"] == code
    assert not (home / "credentials.toml").exists()


def test_an_interrupt_while_polling_cancels_the_login(auth_peer, tmp_path):
    home = tmp_path / "home"
    login = start_login(home, auth_peer.origin, "--no-browser")
    read_prompt(login)
    time.sleep(0.5)
    login.send_signal(signal.SIGINT)
    stdout, stderr = login.communicate(timeout=30)
    assert (login.returncode, stdout, stderr) == (130, "", "Login cancelled.\n")
    assert not (home / "credentials.toml").exists()


@pytest.mark.parametrize(
    "url",
    ["http://attacker.example/device", "file:///etc/passwd", "javascript:alert(1)", "HTTPS://"],
)
def test_a_verification_url_that_is_not_https_is_shown_but_never_opened(auth_peer, browser, tmp_path, url):
    path_env, opened = browser
    auth_peer.script("POST /auth/device_authorization", {
        "status": 200, "headers": [["content-type", "application/json"]],
        "body": '{"device_code": "device-x", "user_code": "USER-X", "verification_uri": "%s", '
                '"expires_in": 600, "interval": 1}' % url,
    })
    login = start_login(tmp_path / "home", auth_peer.origin, **path_env)
    prompt = read_prompt(login)
    assert prompt.endswith(f"  {url}\n")
    assert login.stderr.readline() == "Could not open a browser; open the URL above yourself.\n"
    login.send_signal(signal.SIGINT)
    login.communicate(timeout=30)
    assert not opened.exists()


def test_login_refuses_a_remote_cleartext_server_before_any_request(tmp_path):
    done = run_velk(tmp_path / "home", "auth", "login", "--server", "http://example.com", "--tenant", "acme")
    report = error_report(done.stderr)
    assert report["code"] == "VELK_CLI_400_CLIENT_CONFIG"
    assert "remote cleartext HTTP is not allowed" in done.stderr
