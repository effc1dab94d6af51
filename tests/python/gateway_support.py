"""The loopback platform peer of the gateway administration, seeded over
plain HTTP as another administrator would."""

import json
import urllib.request

import pytest

TOKEN = "token-admin"


@pytest.fixture
def gateway_peer(fake_peer):
    return fake_peer(dialect="platform_gateway", plain=True, max_lifetime=300.0)


def seed(peer, method, path, value):
    request = urllib.request.Request(peer.origin + path, data=json.dumps(value).encode(), method=method,
                                     headers={"content-type": "application/json",
                                              "x-velk-access-token": f"Bearer {TOKEN}"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read() or b"null")


def seed_credential(peer, name, provider="openai"):
    return seed(peer, "PUT", f"/v1/admin/gateway/provider-credentials/{name}",
                {"name": name, "provider": provider, "source": {"environment": {"binding": "openai-key"}}})


def deployment(name, **members):
    value = {"name": name, "adapter": "openai", "auth": "none"}
    value.update(members)
    return value


def gateway_requests(peer):
    """(method, target, body or None) of every gateway request, in order."""
    from base64 import b64decode
    found = []
    for request in peer.requests():
        if request["target"].startswith("/v1/admin/gateway"):
            body = b64decode(request["body_b64"]).decode()
            found.append((request["method"], request["target"], body or None))
    return found
