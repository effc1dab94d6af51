"""VelkClient.http_auth: a new httpx authentication object at every read, bound to the client, that puts the
client's current token on each request; the import failure of its module passes unchanged."""

import sys

import httpx
import pytest

from velk.client import VelkClient
from client_support import API_KEY, bare_environment, header, platform_peer, token_requests  # noqa: F401


def test_every_read_builds_a_new_auth_bound_to_the_same_client(bare_environment):
    client = VelkClient(credential=API_KEY)
    first, second = client.http_auth, client.http_auth
    assert first is not second
    assert first.client is client and second.client is client
    assert isinstance(first, httpx.Auth)


def test_httpx_requests_carry_the_clients_current_token(bare_environment, platform_peer):
    client = VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    with httpx.Client(base_url=platform_peer.origin, auth=client.http_auth) as http:
        assert http.get("/json").json() == {"ok": True}
        assert http.get("/json").json() == {"ok": True}
    sent = [request for request in platform_peer.requests() if request["target"] == "/json"]
    assert [header(request, "x-velk-access-token") for request in sent] == [[f"Bearer {client.access_token()}"]] * 2
    assert len(token_requests(platform_peer)) == 1


def test_a_delegated_client_has_http_auth_too(bare_environment, platform_peer):
    delegated = VelkClient(server_url=platform_peer.origin, credential=API_KEY).on_behalf_of("subject", "velk")
    assert delegated.http_auth.client is delegated


def test_the_import_failure_of_the_auth_module_passes_unchanged(bare_environment, monkeypatch):
    client = VelkClient(credential=API_KEY)
    monkeypatch.setitem(sys.modules, "velk.client._http_auth", None)
    with pytest.raises(ImportError):
        client.http_auth


def test_without_httpx_the_auth_module_names_the_gateway_extra(monkeypatch):
    for name in ["httpx", "httpx2"]:
        monkeypatch.setitem(sys.modules, name, None)
    monkeypatch.delitem(sys.modules, "velk.client._http_auth", raising=False)
    monkeypatch.delattr(sys.modules["velk.client"], "_http_auth", raising=False)
    with pytest.raises(ImportError, match="`gateway` extra"):
        import velk.client._http_auth  # noqa: F401


def test_an_auth_class_attribute_error_passes_unchanged(bare_environment, monkeypatch):
    import velk.client._http_auth as module

    monkeypatch.delattr(module, "HttpAuth")
    with pytest.raises(AttributeError):
        VelkClient(credential=API_KEY).http_auth
