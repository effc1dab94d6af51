"""Helpers shared by the platform client test files: an environment holding no platform
setting, and the requests the loopback platform peer recorded."""

import base64
import urllib.parse

import pytest

# Every variable a platform client reads its settings or its credential from.
PLATFORM_VARIABLES = ["VELK_SERVER_URL", "VELK_GRPC_URL", "VELK_TENANT", "VELK_TOKEN_CACHE", "VELK_ACCESS_TOKEN",
                      "VELK_WORKLOAD_TOKEN", "VELK_API_KEY", "VELK_CONFIG_HOME", "XDG_CONFIG_HOME"]

API_KEY = "velk_ak_test-key"


@pytest.fixture
def bare_environment(monkeypatch, tmp_path):
    """No platform variable, and a configuration home of its own that holds nothing."""
    for name in PLATFORM_VARIABLES:
        monkeypatch.delenv(name, raising=False)
    home = tmp_path / "velk-home"
    home.mkdir(mode=0o700)
    monkeypatch.setenv("VELK_CONFIG_HOME", str(home))
    return home


@pytest.fixture
def platform_peer(fake_peer):
    """The platform's token endpoint and the generic echo routes, over plain HTTP on loopback."""
    return fake_peer(dialect="platform_auth+echo", plain=True, max_lifetime=300.0)


def header(request, name):
    """The values of one header of a recorded request, in order."""
    return [value for key, value in request["headers"] if key.lower() == name]


def token_requests(peer):
    return [request for request in peer.requests() if request["target"] == "/auth/token"]


def form_of(request):
    return dict(urllib.parse.parse_qsl(base64.b64decode(request["body_b64"]).decode()))


