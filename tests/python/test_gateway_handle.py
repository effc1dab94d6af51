"""The Python `Gateway` handle against the loopback gateway administration."""

import json

import pytest

from velk import VelkError
from velk._velk.client import VelkClient
from velk._velk.gateway import Gateway

from client_support import bare_environment  # noqa: F401
from gateway_support import TOKEN, deployment, gateway_peer, gateway_requests, seed, seed_credential  # noqa: F401


@pytest.fixture
def gateway(gateway_peer, bare_environment):  # noqa: F811
    return Gateway(VelkClient(server_url=gateway_peer.origin, credential=TOKEN))


def refusal(call, *args):
    with pytest.raises(VelkError) as raised:
        call(*args)
    return raised.value


def test_deployments_put_read_list_and_delete(gateway, gateway_peer):
    seed_credential(gateway_peer, "openai-main")
    stored = gateway.put_deployment(deployment(
        "primary", auth={"api_key_header": {"header": "X-Api-Key", "credential": "openai-main"}},
        capabilities=["images", "chat_completions", "images"]))
    assert list(stored) == ["name", "adapter", "auth", "capabilities", "access"]
    assert stored["auth"] == {"api_key_header": {"header": "x-api-key", "credential": "openai-main"}}
    assert stored["capabilities"] == ["chat_completions", "images"]
    assert stored["access"] == "open"
    gateway.put_deployment(deployment("backup", models=[]))

    assert gateway.deployment("primary") == stored
    assert [item["name"] for item in gateway.deployments()] == ["backup", "primary"]
    assert gateway.delete_deployment("backup") is None
    assert gateway.delete_deployment("backup") is None
    missing = refusal(gateway.deployment, "backup")
    assert missing.code == "VELK_GATEWAY_404_RESOURCE_NOT_FOUND"

    sent = gateway_requests(gateway_peer)
    put_backup = next(request for request in sent if request[1].endswith("/backup") and request[0] == "PUT")
    assert put_backup[2] == '{"name":"backup","adapter":"openai","auth":"none","models":[],"access":"open"}'
    assert ("DELETE", "/v1/admin/gateway/provider-deployments/backup", None) in sent


def test_a_deployment_the_platform_refuses_raises_its_configuration_error(gateway):
    refused = refusal(gateway.put_deployment, deployment("primary", auth={"bearer": {"credential": "absent"}}))
    assert refused.code == "VELK_GATEWAY_400_INVALID_CONFIGURATION"
    assert refused.details["field"] == "auth.credential"


def test_credentials_are_read_redacted(gateway, gateway_peer):
    seed_credential(gateway_peer, "zeta-key")
    seed(gateway_peer, "PUT", "/v1/admin/gateway/provider-credentials/alpha-key",
         {"name": "alpha-key", "provider": "anthropic", "source": {"managed_secret": {"secret": "sk-never-shown"}}})
    view = gateway.credential("alpha-key")
    assert list(view) == ["name", "provider", "source", "state", "created_at", "updated_at", "rotated_at",
                          "revoked_at"]
    assert view["source"] == "managed_secret"
    assert view["rotated_at"] is None and view["revoked_at"] is None
    assert view["created_at"].endswith("Z")
    assert [item["name"] for item in gateway.credentials()] == ["alpha-key", "zeta-key"]
    assert "sk-never-shown" not in json.dumps(gateway.credentials())
    assert refusal(gateway.credential, "other-key").code == "VELK_GATEWAY_404_RESOURCE_NOT_FOUND"
    assert not hasattr(gateway, "put_credential")


def test_empty_lists(gateway):
    assert gateway.credentials() == []
    assert gateway.deployments() == []


def test_capture_policy_is_replaced_and_versioned(gateway, gateway_peer):
    assert gateway.capture_policy() == {"mode": "disabled", "payload_fields": [], "version": 1}
    stored = gateway.put_capture_policy({"mode": "metadata", "payload_fields": []})
    assert list(stored) == ["mode", "payload_fields", "version"]
    assert stored == {"mode": "metadata", "payload_fields": [], "version": 2}
    stored = gateway.put_capture_policy(["payload", ["response", "request", "response"]])
    assert stored == {"mode": "payload", "payload_fields": ["request", "response"], "version": 3}
    assert gateway.capture_policy() == stored
    refused = refusal(gateway.put_capture_policy, {"mode": "payload", "payload_fields": []})
    assert refused.code == "VELK_GATEWAY_400_INVALID_CONFIGURATION"
    bodies = [body for method, _, body in gateway_requests(gateway_peer) if method == "PUT"]
    assert bodies[:2] == ['{"mode":"metadata","payload_fields":[]}',
                          '{"mode":"payload","payload_fields":["request","response"]}']


def test_fallback_policy_put_read_and_restore(gateway, gateway_peer):
    gateway.put_deployment(deployment("primary"))
    policy = {"rules": [
        {"scope": {"global": None}, "candidates": [{"deployment": "primary", "model": "gpt-4o"}]},
        {"scope": {"operation": {"operation": "images"}}, "candidates": []},
        {"scope": {"model": {"model": {"deployment": "primary", "model": "gpt-4o"}}},
         "candidates": [["primary", "gpt-4o-mini"]]},
    ]}
    stored = gateway.put_fallback_policy(policy)
    assert stored["rules"][0]["scope"] == "global"
    assert stored["rules"][2]["candidates"] == [{"deployment": "primary", "model": "gpt-4o-mini"}]
    assert gateway.fallback_policy() == stored
    refused = refusal(gateway.put_fallback_policy,
                      {"rules": [{"scope": "global", "candidates": [{"deployment": "nowhere", "model": "m"}]}]})
    assert refused.code == "VELK_GATEWAY_400_INVALID_CONFIGURATION"
    assert gateway.delete_fallback_policy() is None
    assert gateway.fallback_policy() == {"rules": []}
    assert ("DELETE", "/v1/admin/gateway/fallback-policy", None) in gateway_requests(gateway_peer)


GOVERNANCE = {
    "limits": [{"subject": "tenant", "target": "all", "requests_per_minute": 60},
               {"subject": {"principal": {"principal_id": "{0190A3C4-1111-7222-8333-444455556666}"}},
                "target": {"deployment": {"deployment": "primary"}}, "tokens_per_minute": 1000}],
    "budgets": [{"subject": {"role": {"role_name": "analyst"}}, "period": "calendar_month_utc",
                 "amount": "0012.3400", "currency": "EUR"}],
    "pricing": [{"model": {"deployment": "primary", "model": "gpt-4o"}, "version": "v1", "currency": "USD",
                 "effective_at": "2025-03-01T10:00:00.5+02:00", "active": True,
                 "rates": [{"dimension": "input_tokens", "unit": "1k", "price": "0.50"}]}],
    "unknown_cost": "reject",
}


def test_governance_policy_put_read_and_restore(gateway):
    stored = gateway.put_governance_policy(GOVERNANCE)
    assert list(stored) == ["limits", "budgets", "pricing", "unknown_cost"]
    assert stored["limits"][0] == {"subject": "tenant", "target": "all", "requests_per_minute": 60,
                                   "tokens_per_minute": None, "concurrent_calls": None}
    assert stored["limits"][1]["subject"] == {"principal": {"principal_id": "0190a3c4-1111-7222-8333-444455556666"}}
    assert stored["budgets"][0]["amount"] == "12.34"
    assert stored["pricing"][0]["effective_at"] == "2025-03-01T08:00:00.500Z"
    assert stored["pricing"][0]["rates"][0]["price"] == "0.5"
    assert gateway.governance_policy() == stored

    changed = json.loads(json.dumps(GOVERNANCE))
    changed["pricing"][0]["rates"][0]["price"] = "0.75"
    refused = refusal(gateway.put_governance_policy, changed)
    assert refused.code == "VELK_GATEWAY_400_INVALID_CONFIGURATION"
    assert refused.details["field"] == "pricing[0].version"

    assert gateway.delete_governance_policy() is None
    assert gateway.governance_policy()["unknown_cost"] == "allow_unpriced"


@pytest.mark.parametrize("name", ["ab", "", "a" * 65, "Abc", "9abc", "ab\u00e9"])
@pytest.mark.parametrize("method, reason", [("credential", "expected a provider credential name"),
                                            ("deployment", "expected a provider deployment name"),
                                            ("delete_deployment", "expected a provider deployment name")])
def test_bad_names_are_refused_before_connecting(bare_environment, method, reason, name):  # noqa: F811
    # An unconnected handle without any credential: connecting would fail
    # with another error.
    refused = refusal(getattr(Gateway(), method), name)
    assert refused.code == "VELK_SPEC_400_VALIDATION"
    assert str(refused.message) == f"name is invalid: {reason}"
    assert list(refused.details.items()) == [("field", "name"), ("reason", reason)]


def test_names_of_three_and_sixty_four_letters_reach_the_platform(gateway, gateway_peer):
    for name in ("abc", "a" * 64):
        assert refusal(gateway.deployment, name).code == "VELK_GATEWAY_404_RESOURCE_NOT_FOUND"
    assert [target for _, target, _ in gateway_requests(gateway_peer)] == [
        "/v1/admin/gateway/provider-deployments/abc", "/v1/admin/gateway/provider-deployments/" + "a" * 64]


CONTRACT = "expected a value matching this argument's contract (decode failed at line 0, column 0)"


@pytest.mark.parametrize("method, value, field, reason", [
    ("put_fallback_policy", None, "policy", CONTRACT),
    ("put_fallback_policy", '{"rules": []}', "policy", CONTRACT),
    ("put_fallback_policy", {"rules": [], "version": 1}, "policy", CONTRACT),
    ("put_fallback_policy", {"rules": [{"scope": {"operation": ["images"]}, "candidates": []}]}, "policy", CONTRACT),
    ("put_capture_policy", {"mode": "metadata", "payload_fields": [], "version": 1}, "policy", CONTRACT),
    ("put_governance_policy", dict(GOVERNANCE, limits=[{"subject": "tenant", "target": "all",
                                                        "concurrent_calls": 2 ** 70}]),
     "policy", "expected a JSON-compatible Python value"),
    ("put_deployment", deployment("ab"), "deployment", CONTRACT),
    ("put_deployment", deployment("remote", adapter={"openai_compatible": {"base_url": "http://provider.example"}}),
     "deployment", CONTRACT),
])
def test_bad_bodies_are_refused_before_any_request(gateway, gateway_peer, method, value, field, reason):
    refused = refusal(getattr(gateway, method), value)
    assert refused.code == "VELK_SPEC_400_VALIDATION"
    assert str(refused.message) == f"{field} is invalid: {reason}"
    assert list(refused.details.items()) == [("field", field), ("reason", reason)]
    assert gateway_requests(gateway_peer) == []


def test_a_loopback_http_base_url_is_accepted(gateway):
    stored = gateway.put_deployment(deployment(
        "local", adapter={"openai_compatible": {"base_url": "http://127.0.0.1:8000/v1"}}))
    assert stored["adapter"] == {"openai_compatible": {"base_url": "http://127.0.0.1:8000/v1"}}


class Dumped:
    def model_dump(self):
        return {"mode": "disabled", "payload_fields": []}


def test_an_object_with_model_dump_is_accepted(gateway):
    assert gateway.put_capture_policy(Dumped())["mode"] == "disabled"


def test_argument_types(gateway):
    with pytest.raises(TypeError, match="name"):
        gateway.credential(5)
    with pytest.raises(TypeError, match="client"):
        Gateway(client=5)
    with pytest.raises(TypeError):
        gateway.credentials("extra")
    assert refusal(lambda: gateway.credential(name="other-key")).code == "VELK_GATEWAY_404_RESOURCE_NOT_FOUND"


def test_permission_refusal_is_raised_unchanged(gateway_peer, bare_environment):  # noqa: F811
    denied = Gateway(VelkClient(server_url=gateway_peer.origin, credential="denied"))
    refused = refusal(denied.deployments)
    assert refused.code == "VELK_PERMISSION_403_DENIED_RBAC"


def test_unreadable_replies_are_internal_errors(gateway, gateway_peer):
    gateway_peer.script("GET /v1/admin/gateway/provider-deployments", {"body": "{}"})
    refused = refusal(gateway.deployments)
    assert refused.code == "VELK_SPEC_500_INTERNAL"
    assert str(refused.message).startswith("response deserialization failed: ")
    gateway_peer.script("GET /v1/admin/gateway/capture-policy", {"body": ""})
    assert refusal(gateway.capture_policy).code == "VELK_SPEC_500_INTERNAL"
    gateway_peer.script("DELETE /v1/admin/gateway/fallback-policy", {"body": "{}"})
    assert refusal(gateway.delete_fallback_policy).code == "VELK_SPEC_500_INTERNAL"
    gateway_peer.script("DELETE /v1/admin/gateway/governance-policy", {"body": " null \n"})
    assert gateway.delete_governance_policy() is None


def test_connect(gateway_peer, bare_environment):  # noqa: F811
    connected = Gateway.connect(VelkClient(server_url=gateway_peer.origin, credential=TOKEN))
    assert type(connected) is Gateway
    # A supplied bearer token needs no exchange.
    assert gateway_peer.requests() == []
    assert connected.deployments() == []
    with pytest.raises(VelkError) as raised:
        Gateway.connect()
    assert raised.value.code == "VELK_CLIENT_401_NO_CREDENTIALS"


def test_docstrings():
    assert Gateway.__text_signature__ == "(client=None)"
    assert Gateway.__doc__.startswith("Python-facing tenant gateway administration client.\n\nWraps one ")
    assert Gateway.credential.__text_signature__ == "($self, name)"
    assert Gateway.credential.__doc__ == (
        "Reads one redacted provider credential.\n\n# Errors\n\n"
        "Raises `VelkError` for an invalid name or the server's permission,\nnot-found, or availability error.")
    assert Gateway.put_governance_policy.__doc__.endswith(
        "invalid-configuration, or availability error. A changed stored pricing\nversion is an invalid-configuration "
        "error.")
    assert Gateway.connect.__text_signature__ == "(client=None)"
    assert Gateway.connect.__doc__.startswith("Connect a gateway administration handle acting as `client` now.")
    methods = [name for name in vars(Gateway) if not name.startswith("_")]
    assert sorted(methods) == sorted([
        "connect", "credential", "credentials", "deployment", "deployments", "put_deployment", "delete_deployment",
        "capture_policy", "put_capture_policy", "fallback_policy", "put_fallback_policy", "delete_fallback_policy",
        "governance_policy", "put_governance_policy", "delete_governance_policy"])
