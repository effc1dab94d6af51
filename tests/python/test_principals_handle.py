"""velk.client.Principals against the loopback platform peer: every method end to end, the local reading of
its arguments (nothing is sent for a malformed one) and the platform's refusals as their error classes."""

import json
import re

import pytest

from admin_support import ADMIN_ID, AGENT_ID, USER_ID, admin_peer, bodies, problem, targets  # noqa: F401
from client_support import API_KEY, bare_environment  # noqa: F401
from velk import VelkError
from velk.client import Principals, VelkClient


@pytest.fixture
def principals(bare_environment, admin_peer):
    return Principals(VelkClient(server_url=admin_peer.origin, credential=API_KEY))


def refusal(call, *args, **kwargs):
    with pytest.raises(VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


def test_the_handle_connects_on_its_first_call_and_pages_through_principals(principals, admin_peer):
    assert admin_peer.requests() == []
    page = principals.list()
    assert page == {"principals": [
        {"principal_id": USER_ID, "kind": "user", "status": "active", "email": "ada@example.com", "name": None,
         "card_ref": None},
        {"principal_id": AGENT_ID, "kind": "agent", "status": "active", "email": None, "name": "triage-bot",
         "card_ref": {"kind": "Agent", "name": "triage", "version": "1.0.0", "space": "ops"}},
        {"principal_id": ADMIN_ID, "kind": "tenant_admin", "status": "active", "email": None, "name": None,
         "card_ref": None},
    ], "next": None}
    assert list(page["principals"][0]) == ["principal_id", "kind", "status", "email", "name", "card_ref"]
    first = principals.list(limit=1)
    assert first["next"] == USER_ID
    second = principals.list(limit=1, after="{" + first["next"].upper() + "}")
    assert [p["principal_id"] for p in second["principals"]] == [AGENT_ID]
    assert principals.list(kind="agent", name="triage-bot", email=None)["principals"][0]["name"] == "triage-bot"
    assert principals.list(limit=0)["principals"] == []
    assert [target for _, target in targets(admin_peer, "/v1/")] == [
        "/v1/principals", "/v1/principals?limit=1", f"/v1/principals?limit=1&after={USER_ID}",
        "/v1/principals?kind=agent&name=triage-bot", "/v1/principals?limit=0"]


def test_a_service_principal_lives_its_whole_life_through_the_handle(principals, admin_peer):
    created = principals.create_service_principal({"name": "bot", "roles": []})
    assert list(created) == ["principal_id", "credential"]
    assert re.fullmatch(r"velk_sp_\d+_secret\d+", created["credential"])
    bot = created["principal_id"]
    assert bodies(admin_peer, "POST", "/v1/principals") == ['{"name":"bot","roles":[],"description":null}']
    issued = principals.issue_credential(bot)
    assert list(issued) == ["id", "credential"]
    assert principals.revoke_credential(bot, issued["id"].upper()) is None
    listed = principals.list_credentials(bot)
    assert [list(credential) for credential in listed["credentials"]] == [
        ["id", "prefix", "created_at", "expires_at", "revoked_at", "last_used_at"]] * 2
    assert [credential["revoked_at"] for credential in listed["credentials"]] == [None, "2026-03-02T08:30:00Z"]
    assert principals.revoke_principal(bot, {"reason": "retired", "principal_kind": "service"}) is None
    assert bodies(admin_peer, "POST", f"/v1/principals/{bot}/revoke") == [
        '{"principal_kind":"service","reason":"retired"}']
    positional = principals.create_service_principal(["deployer", ["viewer"], "ships builds"])
    assert positional["principal_id"] != bot
    assert bodies(admin_peer, "POST", "/v1/principals")[1] == (
        '{"name":"deployer","roles":["viewer"],"description":"ships builds"}')


def test_roles_are_read_granted_and_revoked(principals, admin_peer):
    assert principals.roles(USER_ID) == {"principal_id": USER_ID, "kind": "user",
                                         "roles": [{"role": "viewer", "source": "idp"}]}
    granted = principals.grant_role(USER_ID.replace("-", ""), "ops team+1")
    assert (granted["role"], granted["changed"]) == ("ops team+1", True)
    assert principals.grant_role(USER_ID, "ops team+1")["changed"] is False
    revoked = principals.revoke_role(f"urn:uuid:{USER_ID}", "viewer")
    assert revoked == {"principal_id": USER_ID, "kind": "user", "role": "viewer", "changed": False,
                       "roles": [{"role": "ops team+1", "source": "direct"}, {"role": "viewer", "source": "idp"}]}
    assert targets(admin_peer, "/v1/principals/")[1] == ("PUT", f"/v1/principals/{USER_ID}/roles/ops%20team%2B1")


@pytest.mark.parametrize("call, args, kwargs, field", [
    ("list", (), {"kind": "Service"}, "query"),
    ("list", (), {"after": "not-a-uuid"}, "query"),
    ("roles", ("",), {}, "principal_id"),
    ("revoke_credential", ("x", "y"), {}, "principal_id"),
    ("revoke_credential", (USER_ID, "y"), {}, "credential_id"),
    ("revoke_principal", (USER_ID, {"reason": "r"}), {}, "request"),
    ("revoke_principal", (USER_ID, {"principal_kind": None, "reason": "r"}), {}, "request"),
    ("create_service_principal", ({"name": "bot"},), {}, "request"),
    ("create_service_principal", ({"name": "bot", "roles": [], "owner": "me"},), {}, "request"),
    ("create_service_principal", ("bot",), {}, "request"),
])
def test_a_malformed_argument_is_refused_locally_before_any_connection(principals, admin_peer, call, args, kwargs,
                                                                       field):
    error = refusal(getattr(principals, call), *args, **kwargs)
    assert (error.code, str(error.message)) == ("VELK_SPEC_400_VALIDATION",
                                                 f"{field} does not match the wire contract")
    assert error.details == {"field": field, "category": "Data"}
    assert admin_peer.requests() == []


def test_arguments_of_the_wrong_python_type_are_type_errors(principals, admin_peer):
    with pytest.raises(TypeError, match="principal_id"):
        principals.roles(123)
    with pytest.raises(TypeError, match="principal_id"):
        principals.roles(None)
    with pytest.raises(TypeError, match="limit"):
        principals.list(limit="5")
    with pytest.raises(OverflowError):
        principals.list(limit=-1)
    with pytest.raises(OverflowError):
        principals.list(limit=4294967296)
    with pytest.raises(TypeError):
        principals.list("user")
    assert admin_peer.requests() == []


@pytest.mark.parametrize("call, args", [
    ("create_service_principal", ({"name": 2**70, "roles": []},)),
    ("revoke_principal", (USER_ID, {"principal_kind": "user", "reason": 2**70})),
])
def test_a_request_python_cannot_convert_is_raised_as_the_error_its_exception_stands_for(principals, admin_peer, call,
                                                                                       args):
    error = refusal(getattr(principals, call), *args)
    assert error.details["python_exception"] == "OverflowError"
    assert admin_peer.requests() == []


def test_platform_refusals_are_raised_with_their_codes(principals, admin_peer):
    assert refusal(principals.grant_role, USER_ID, "root").code == "VELK_SPEC_404_NOT_FOUND"
    assert refusal(principals.revoke_role, USER_ID, "..").code == "VELK_SPEC_400_VALIDATION"
    principals.create_service_principal({"name": "twin", "roles": [], "description": None})
    assert refusal(principals.create_service_principal, {"name": "twin", "roles": []}).code == "VELK_SPEC_409_CONFLICT"
    admin_peer.script(f"GET /v1/principals/{USER_ID}/roles", problem(403, "VELK_PERMISSION_403_DENIED_RBAC"))
    assert refusal(principals.roles, USER_ID).code == "VELK_PERMISSION_403_DENIED_RBAC"
    admin_peer.script(f"POST /v1/principals/{USER_ID}/credentials", {"status": 200, "body": ""})
    error = refusal(principals.issue_credential, USER_ID)
    assert error.code == "VELK_SPEC_500_INTERNAL"
    assert str(error.message).startswith("response deserialization failed: ")
    admin_peer.script(f"DELETE /v1/principals/{USER_ID}/credentials/{USER_ID}", {"status": 200, "body": "{}"})
    assert refusal(principals.revoke_credential, USER_ID, USER_ID).code == "VELK_SPEC_500_INTERNAL"


def test_connect_returns_a_connected_handle_and_refuses_a_client_of_another_type(bare_environment, admin_peer):
    handle = Principals.connect(VelkClient(server_url=admin_peer.origin, credential=API_KEY))
    assert type(handle) is Principals
    assert [request["target"] for request in admin_peer.requests()] == ["/auth/token"]
    handle.roles(USER_ID)
    assert [request["target"] for request in admin_peer.requests()][1:] == [f"/v1/principals/{USER_ID}/roles"]
    with pytest.raises(TypeError, match="client"):
        Principals(client=3)
    assert Principals.__text_signature__ == "(client=None)"
    assert Principals.list.__text_signature__ == "($self, *, kind=None, email=None, name=None, limit=None, after=None)"
    assert Principals.connect.__doc__.startswith("Connect a principal administration handle acting as `client` now.")
