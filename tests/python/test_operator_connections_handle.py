"""velk.client.OperatorConnections against the loopback platform peer: create, list, get, update and
disable end to end, redacted dicts, local refusals of malformed arguments and the platform's refusals."""

import threading

import pytest

from admin_support import admin_peer, bodies, problem, targets  # noqa: F401
from client_support import API_KEY, bare_environment  # noqa: F401
from velk import VelkError
from velk.client import OperatorConnections, VelkClient

SLACK = {"bot_token": "xoxb-secret", "workspace_id": "T0123", "name": "ops-chat", "provider": "slack"}
HEADER_HOOK = {"provider": "http", "name": "hook", "origin": "HTTPS://Hooks.Example:443/",
               "auth": {"value": "header-secret", "name": "X-Api-Key", "scheme": "header"}}


@pytest.fixture
def connections(bare_environment, admin_peer):
    return OperatorConnections(VelkClient(server_url=admin_peer.origin, credential=API_KEY))


def refusal(call, *args):
    with pytest.raises(VelkError) as caught:
        call(*args)
    return caught.value


def test_connections_are_created_read_rotated_and_disabled(connections, admin_peer):
    assert connections.list() == []
    slack = connections.create(SLACK)
    assert list(slack) == ["connection_id", "name", "provider", "workspace_id", "status", "created_at", "updated_at"]
    assert (slack["workspace_id"], slack["status"], slack["created_at"]) == ("T0123", "active",
                                                                            "2026-03-01T12:00:00.120Z")
    hook = connections.create(HEADER_HOOK)
    assert list(hook) == ["connection_id", "name", "provider", "origin", "auth", "status", "created_at",
                          "updated_at"]
    assert (hook["origin"], hook["auth"]) == ("https://hooks.example", {"scheme": "header", "name": "X-Api-Key"})
    pager = connections.create({"provider": "pager_duty", "name": "pager", "integration_key": "pd-key"})
    assert not {"workspace_id", "origin", "auth"} & set(pager)
    assert bodies(admin_peer, "POST", "/v1/operator-connections") == [
        '{"provider":"slack","name":"ops-chat","workspace_id":"T0123","bot_token":"xoxb-secret"}',
        '{"provider":"http","name":"hook","origin":"https://hooks.example",'
        '"auth":{"scheme":"header","name":"X-Api-Key","value":"header-secret"}}',
        '{"provider":"pager_duty","name":"pager","integration_key":"pd-key"}']

    connection_id = slack["connection_id"]
    assert connections.get("{" + connection_id.upper() + "}") == slack
    rotated = connections.update(f"urn:uuid:{connection_id}", {"provider": "slack", "bot_token": "xoxb-new"})
    assert rotated["updated_at"] == "2026-03-02T08:30:00.000001Z"
    disabled = connections.disable(connection_id.replace("-", ""))
    assert (list(disabled), disabled["status"]) == (list(slack), "disabled")
    enabled = connections.update(connection_id, {"provider": "slack", "status": "active"})
    assert enabled["status"] == "active"
    assert [view["name"] for view in connections.list()] == ["ops-chat", "hook", "pager"]
    path = f"/v1/operator-connections/{connection_id}"
    assert bodies(admin_peer, "PATCH", path) == ['{"provider":"slack","bot_token":"xoxb-new"}',
                                                 '{"provider":"slack","status":"active"}']
    assert [method for method, target in targets(admin_peer, path)] == ["GET", "PATCH", "DELETE", "PATCH"]
    shown = repr([slack, hook, pager, rotated, disabled, enabled, connections.list()])
    assert not any(secret in shown for secret in ("xoxb", "header-secret", "pd-key"))


@pytest.mark.parametrize("call, args, field", [
    ("get", ("0190d9a0-0000-4000-8000-000000000001",), "connection_id"),
    ("get", ("",), "connection_id"),
    ("disable", ("nope",), "connection_id"),
    ("update", ("nope", {"provider": "mail"}), "connection_id"),
    ("update", ("0190d9a0-0000-7000-8000-000000000001", {"provider": "slack", "name": "x"}), "request"),
    ("create", ({"name": "ops", "integration_key": "k"},), "request"),
    ("create", ({"provider": "email", "name": "ops"},), "request"),
    ("create", ({"provider": "pager_duty", "name": "ops", "integration_key": "k", "url": "u"},), "request"),
    ("create", ({"provider": "pager_duty", "name": "op", "integration_key": "k"},), "request"),
    ("create", ({"provider": 5},), "request"),
    ("create", ("pager_duty",), "request"),
])
def test_a_malformed_argument_is_refused_locally_before_any_connection(connections, admin_peer, call, args, field):
    error = refusal(getattr(connections, call), *args)
    assert (error.code, str(error.message)) == ("VELK_SPEC_400_VALIDATION",
                                                 f"{field} does not match the wire contract")
    assert error.details == {"field": field, "category": "Data"}
    assert admin_peer.requests() == []


def test_arguments_of_the_wrong_python_type_are_type_errors(connections, admin_peer):
    for value in (123, None):
        with pytest.raises(TypeError, match="connection_id"):
            connections.get(value)
    with pytest.raises(TypeError):
        connections.list("extra")
    assert admin_peer.requests() == []


def test_a_request_python_cannot_convert_is_raised_as_the_error_its_exception_stands_for(connections, admin_peer):
    with pytest.raises(VelkError) as caught:
        connections.create({"provider": "pager_duty", "name": "ops", "integration_key": 2**70})
    assert caught.value.details["python_exception"] == "OverflowError"
    assert admin_peer.requests() == []


def test_platform_refusals_are_raised_with_their_codes(connections, admin_peer):
    created = connections.create({"provider": "pager_duty", "name": "pager", "integration_key": "pd-key"})
    twin = refusal(connections.create, {"provider": "pager_duty", "name": "pager", "integration_key": "other"})
    assert twin.code == "VELK_OPERATOR_409_CONNECTION_CONFLICT"
    wrong_provider = refusal(connections.update, created["connection_id"], {"provider": "slack"})
    assert wrong_provider.code == "VELK_OPERATOR_400_INVALID_CONNECTION"
    missing = refusal(connections.disable, "0190d9a0-0000-7000-8000-00000000ffff")
    assert missing.code == "VELK_OPERATOR_404_CONNECTION_NOT_FOUND"
    admin_peer.script("GET /v1/operator-connections", {"status": 200, "body": "null"})
    assert str(refusal(connections.list).message).startswith("response deserialization failed: ")
    admin_peer.script(f"GET /v1/operator-connections/{created['connection_id']}",
                      {"status": 200, "body": '{"connection_id":"x"}'})
    assert refusal(connections.get, created["connection_id"]).code == "VELK_SPEC_500_INTERNAL"
    admin_peer.script("POST /v1/operator-connections", problem(503, "VELK_OPERATOR_503_KEY_UNAVAILABLE"))
    assert refusal(connections.create, {"provider": "pager_duty", "name": "late", "integration_key": "k"}).code == (
        "VELK_OPERATOR_503_KEY_UNAVAILABLE")


def test_threads_arriving_together_share_one_connection(bare_environment, admin_peer):
    handle = OperatorConnections(VelkClient(server_url=admin_peer.origin, credential=API_KEY))
    results = []
    threads = [threading.Thread(target=lambda: results.append(handle.list())) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == [[]] * 8
    assert [request["target"] for request in admin_peer.requests()].count("/auth/token") == 1
    assert OperatorConnections.__doc__.startswith("Python-facing Operator connection handle: create, list, get, update,")
    assert type(OperatorConnections.connect(VelkClient(server_url=admin_peer.origin, credential=API_KEY))) is (
        OperatorConnections)
