"""Running the native `velk` command of this build against loopback peers,
with a configuration home of the test's own."""

import json
import os
import pathlib
import subprocess
import urllib.request

BUILD = pathlib.Path(__file__).resolve().parents[2] / "build" / "native"

# Variables of the caller's environment that would change which credential
# or server the command picks.
_AMBIENT = ("VELK_SERVER_URL", "VELK_GRPC_URL", "VELK_TENANT", "VELK_TOKEN_CACHE", "VELK_ACCESS_TOKEN",
            "VELK_WORKLOAD_TOKEN", "VELK_API_KEY", "VELK_REFRESH_TOKEN", "VELK_PLATFORM_CREDENTIAL",
            "VELK_CONFIG_HOME", "XDG_CONFIG_HOME")


def velk_command():
    """The command under test: VELK_COMMAND, else this tree's build."""
    configured = os.environ.get("VELK_COMMAND")
    command = pathlib.Path(configured) if configured else BUILD / "src" / "cli" / "velk"
    assert command.exists(), f"the velk command is missing at {command}: build the native tree or set VELK_COMMAND"
    return str(command)


def command_env(home, **variables):
    env = {name: value for name, value in os.environ.items() if name not in _AMBIENT}
    env["VELK_CONFIG_HOME"] = str(home)
    env["NO_COLOR"] = "1"
    env.update(variables)
    return env


def run_velk(home, *args, timeout=60, **variables):
    return subprocess.run([velk_command(), *args], capture_output=True, text=True, timeout=timeout,
                          env=command_env(home, **variables))


def error_report(stderr):
    """The JSON line of the coded report on standard error."""
    for line in stderr.splitlines():
        if line.startswith("{"):
            return json.loads(line)
    raise AssertionError(f"no error report in {stderr!r}")


def post_json(origin, path, value):
    request = urllib.request.Request(origin + path, data=json.dumps(value).encode(), method="POST",
                                     headers={"content-type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


def write_saved_logins(home, logins):
    """credentials.toml holding these logins: (origin, tenant, access token,
    expiry, refresh token) each."""
    home.mkdir(mode=0o700, exist_ok=True)
    lines = []
    for origin, tenant, access_token, expires_at, refresh_token in logins:
        lines += ["[[logins]]", f'origin = "{origin}"', f'tenant_key = "{tenant}"',
                  f'access_token = "{access_token}"', f'access_expires_at = "{expires_at}"',
                  f'refresh_token = "{refresh_token}"', ""]
    path = home / "credentials.toml"
    path.write_text("\n".join(lines))
    path.chmod(0o600)
    return path


def request_forms(peer, path):
    """The form bodies the peer received at the path, as lists of pairs."""
    from base64 import b64decode
    from urllib.parse import parse_qsl
    return [parse_qsl(b64decode(request["body_b64"]).decode(), keep_blank_values=True)
            for request in peer.requests() if request["target"] == path]
