"""The loopback platform peer serving the tenant administration routes, and
what the administration tests read back from it."""

import json
from base64 import b64decode

import pytest

# Principals the peer starts with (tests/fakes/dialects/platform_principals.py).
USER_ID = "0190d9a0-0000-7000-8000-000000000001"
AGENT_ID = "0190d9a0-0000-7000-8000-000000000002"
ADMIN_ID = "0190d9a0-0000-7000-8000-000000000003"

ADMIN_DIALECTS = ("platform_auth+platform_credentials+platform_principals+platform_tenants+operator_connections"
                  "+platform_admin")


@pytest.fixture
def admin_peer(fake_peer):
    return fake_peer(dialect=ADMIN_DIALECTS, plain=True, max_lifetime=300.0)


def targets(peer, prefix):
    """(method, target) of every request whose target begins with the prefix, in order."""
    return [(request["method"], request["target"]) for request in peer.requests()
            if request["target"].startswith(prefix)]


def bodies(peer, method, target):
    """The JSON bodies sent with the method to the target, as texts."""
    return [b64decode(request["body_b64"]).decode() for request in peer.requests()
            if request["method"] == method and request["target"] == target]


def problem(status, code):
    """A scripted refusal with that status and code."""
    return {"status": status, "headers": [["content-type", "application/problem+json"]],
            "body": json.dumps({"code": code, "detail": "scripted", "details": {}})}
