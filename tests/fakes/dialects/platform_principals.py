"""The platform's principal administration (/v1/principals with its roles,
credentials and revocation), kept in memory for the life of the process.
Every request needs an access token the auth dialect issued
("x-velk-access-token: Bearer issued-<n>"); refusals are problem
documents. Three principals are there from the start: a user with an
identity-provider role, an agent bound to a card, and a tenant
administrator with neither name nor e-mail."""

import itertools
import json
import os
import uuid
from base64 import b64decode
from urllib.parse import parse_qsl, unquote, urlsplit

ACCESS_TOKEN_HEADER = "x-velk-access-token"
PRINCIPALS_PATH = "/v1/principals"
KINDS = ("global_admin", "tenant_admin", "user", "service", "agent", "system")
# Roles the tenant defines; any other is unknown.
ROLES = ("viewer", "editor", "admin", "ops team+1")

_numbers = itertools.count(1)


def _seed():
    return {
        "0190d9a0-0000-7000-8000-000000000001": {
            "principal_id": "0190d9a0-0000-7000-8000-000000000001", "kind": "user", "status": "active",
            "email": "ada@example.com", "name": None, "card_ref": None, "roles": {("viewer", "idp")},
            "credentials": [],
        },
        "0190d9a0-0000-7000-8000-000000000002": {
            "principal_id": "0190d9a0-0000-7000-8000-000000000002", "kind": "agent", "status": "active",
            "email": None, "name": "triage-bot",
            "card_ref": {"kind": "Agent", "name": "triage", "version": "1.0.0", "space": "ops"},
            "roles": set(), "credentials": [],
        },
        "0190d9a0-0000-7000-8000-000000000003": {
            "principal_id": "0190d9a0-0000-7000-8000-000000000003", "kind": "tenant_admin", "status": "active",
            "email": None, "name": None, "card_ref": None, "roles": {("admin", "direct")}, "credentials": [],
        },
    }


# principal id -> record (its roles a set of (role, source), its credentials in issue order)
_principals = _seed()


def _uuid7():
    value = bytearray(os.urandom(16))
    value[6] = (value[6] & 0x0F) | 0x70
    value[8] = (value[8] & 0x3F) | 0x80
    return str(uuid.UUID(bytes=bytes(value)))


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(status, code, detail):
    return {"status": status, "headers": [["content-type", "application/problem+json"]],
            "body": json.dumps({"code": code, "detail": detail, "details": {}})}


def _not_found(detail):
    return _problem(404, "VELK_SPEC_404_NOT_FOUND", detail)


def _invalid(detail):
    return _problem(400, "VELK_SPEC_400_VALIDATION", detail)


def _body(request):
    text = b64decode(request["body_b64"]).decode("utf-8")
    return json.loads(text) if text else None


def _summary(record):
    summary = {key: record[key] for key in ("principal_id", "kind", "status")}
    for key in ("email", "name", "card_ref"):
        if record[key] is not None:
            summary[key] = record[key]
    return summary


def _roles(record):
    return [{"role": role, "source": source} for role, source in sorted(record["roles"])]


def _list(request, query):
    kind = query.get("kind")
    if kind is not None and kind not in KINDS:
        return _invalid("unknown principal kind")
    try:
        limit = int(query.get("limit", "100"))
        after = str(uuid.UUID(query["after"])) if "after" in query else None
    except ValueError:
        return _invalid("bad paging")
    found = [record for _, record in sorted(_principals.items())
             if (kind is None or record["kind"] == kind)
             and ("email" not in query or record["email"] == query["email"])
             and ("name" not in query or record["name"] == query["name"])
             and (after is None or record["principal_id"] > after)]
    page = found[:limit]
    reply = {"principals": [_summary(record) for record in page]}
    if len(found) > len(page) and page:
        reply["next"] = page[-1]["principal_id"]
    return _json_reply(200, reply)


def _create(request):
    body = _body(request)
    if not isinstance(body, dict) or set(body) != {"name", "roles", "description"}:
        return _invalid("a service principal needs name, roles and description")
    if not isinstance(body["name"], str) or not isinstance(body["roles"], list):
        return _invalid("a service principal needs name, roles and description")
    if any(record["kind"] == "service" and record["name"] == body["name"] for record in _principals.values()):
        return _problem(409, "VELK_SPEC_409_CONFLICT", "a service principal of that name exists")
    for role in body["roles"]:
        if role not in ROLES:
            return _not_found(f"no such role: {role}")
    principal_id = _uuid7()
    record = {"principal_id": principal_id, "kind": "service", "status": "active", "email": None,
              "name": body["name"], "card_ref": None, "roles": {(role, "direct") for role in body["roles"]},
              "credentials": []}
    _principals[principal_id] = record
    return _json_reply(200, {"principal_id": principal_id, "credential": _issue(record)["credential"]})


def _issue(record):
    number = next(_numbers)
    metadata = {"id": str(uuid.uuid4()), "prefix": f"velk_sp_{number:04d}", "created_at": "2026-03-01T12:00:00Z",
                "last_used_at": None, "server_note": "kept by the server"}
    record["credentials"].append(metadata)
    return {"id": metadata["id"], "credential": f"{metadata['prefix']}_secret{number}", "issued_by": "peer"}


def _revoke_principal(request, record):
    body = _body(request)
    if not isinstance(body, dict) or set(body) != {"principal_kind", "reason"}:
        return _invalid("a revocation needs principal_kind and reason")
    if body["principal_kind"] != record["kind"]:
        return _not_found("no principal of that kind")
    record["status"] = "suspended"
    for credential in record["credentials"]:
        credential.setdefault("revoked_at", "2026-03-02T08:30:00Z")
    return {"status": 204}


def _change_role(request, record, role):
    if role not in ROLES:
        return _not_found(f"no such role: {role}")
    held = (role, "direct") in record["roles"]
    if request["method"] == "PUT":
        record["roles"].add((role, "direct"))
    else:
        record["roles"].discard((role, "direct"))
    changed = held != (request["method"] == "PUT")
    return _json_reply(200, {"principal_id": record["principal_id"], "kind": record["kind"], "role": role,
                             "changed": changed, "roles": _roles(record)})


def _credentials(request, record, rest):
    if request["method"] == "POST" and not rest:
        if record["kind"] not in ("service", "agent"):
            return _invalid("only service and agent principals hold credentials")
        return _json_reply(200, _issue(record))
    if request["method"] == "GET" and not rest:
        return _json_reply(200, {"credentials": [{key: value for key, value in credential.items()}
                                                 for credential in record["credentials"]]})
    if request["method"] == "DELETE" and len(rest) == 1:
        for credential in record["credentials"]:
            if credential["id"] == rest[0] and "revoked_at" not in credential:
                credential["revoked_at"] = "2026-03-02T08:30:00Z"
                return {"status": 204}
        return _not_found("the credential is not the principal's")
    return _not_found("no such route")


async def principals(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if not headers.get(ACCESS_TOKEN_HEADER, "").startswith("Bearer issued-"):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "an access token is required")
    target = urlsplit(request["target"])
    query = dict(parse_qsl(target.query, keep_blank_values=True))
    # Segments as sent: a role travels percent-encoded as one segment.
    parts = target.path[len(PRINCIPALS_PATH):].strip("/").split("/") if target.path != PRINCIPALS_PATH else []
    if target.path not in (PRINCIPALS_PATH,) and not target.path.startswith(PRINCIPALS_PATH + "/"):
        return _not_found("no such route")
    if not parts:
        if request["method"] == "GET":
            return _list(request, query)
        if request["method"] == "POST":
            return _create(request)
        return _not_found("no such route")
    record = _principals.get(parts[0])
    if record is None:
        return _not_found("no such principal")
    if parts[1:] == ["revoke"] and request["method"] == "POST":
        return _revoke_principal(request, record)
    if parts[1:] == ["roles"] and request["method"] == "GET":
        return _json_reply(200, {"principal_id": record["principal_id"], "kind": record["kind"],
                                 "roles": _roles(record)})
    if len(parts) == 3 and parts[1] == "roles" and request["method"] in ("PUT", "DELETE"):
        return _change_role(request, record, unquote(parts[2]))
    if len(parts) >= 2 and parts[1] == "credentials":
        return _credentials(request, record, parts[2:])
    return _not_found("no such route")


ROUTES = {
    f"GET {PRINCIPALS_PATH}*": principals,
    f"POST {PRINCIPALS_PATH}*": principals,
    f"PUT {PRINCIPALS_PATH}*": principals,
    f"DELETE {PRINCIPALS_PATH}*": principals,
}
