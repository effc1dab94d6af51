"""The platform's tenant provisioning (/platform/tenants), kept in memory
for the life of the process. Every request needs an access token the auth
dialect issued (the platform credential's exchange gives one); refusals are
problem documents. A new tenant answers with its administrator's one-time
credential; "admin/credentials" issues a replacement."""

import itertools
import json
import os
import re
import uuid
from base64 import b64decode
from urllib.parse import urlsplit

ACCESS_TOKEN_HEADER = "x-velk-access-token"
TENANTS_PATH = "/platform/tenants"
SLUG = re.compile(r"[a-z0-9][a-z0-9_-]{0,62}")

_numbers = itertools.count(1)
# tenant id -> {"tenant": view, "admin": principal id}
_tenants = {}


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


def _body(request):
    text = b64decode(request["body_b64"]).decode("utf-8")
    return json.loads(text) if text else None


def _credential():
    number = next(_numbers)
    return f"velk_ak_tenant{number:04d}_secret"


def _create(body):
    if not isinstance(body, dict) or set(body) != {"slug", "display_name"}:
        return _problem(400, "VELK_SPEC_400_VALIDATION", "a tenant needs slug and display_name")
    if not SLUG.fullmatch(body["slug"]):
        return _problem(400, "VELK_SPEC_400_VALIDATION", "invalid slug")
    if any(entry["tenant"]["slug"] == body["slug"] for entry in _tenants.values()):
        return _problem(409, "VELK_SPEC_409_CONFLICT", "the slug is taken")
    tenant = {"id": _uuid7(), "slug": body["slug"], "display_name": body["display_name"], "status": "active",
              "region": "local"}
    admin = str(uuid.uuid4())
    _tenants[tenant["id"]] = {"tenant": tenant, "admin": admin}
    return _json_reply(200, {"tenant": tenant, "admin": {"principal_id": admin, "credential": _credential()}})


async def tenants(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if not headers.get(ACCESS_TOKEN_HEADER, "").startswith("Bearer issued-"):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "an access token is required")
    path = urlsplit(request["target"]).path
    parts = path[len(TENANTS_PATH):].strip("/").split("/") if path != TENANTS_PATH else []
    method = request["method"]
    if not parts:
        if method == "POST":
            return _create(_body(request))
        if method == "GET":
            return _json_reply(200, {"tenants": [entry["tenant"] for entry in _tenants.values()]})
    elif parts == ["admin", "credentials"] and method == "POST":
        body = _body(request)
        entry = _tenants.get(body.get("tenant_id")) if isinstance(body, dict) else None
        if entry is None:
            return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such tenant")
        return _json_reply(200, {"principal_id": entry["admin"], "credential": _credential()})
    else:
        entry = _tenants.get(parts[0])
        if entry is None:
            return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such tenant")
        if len(parts) == 1 and method == "GET":
            return _json_reply(200, entry["tenant"])
        if parts[1:] == ["status"] and method == "PUT":
            body = _body(request)
            if body not in ({"status": "active"}, {"status": "suspended"}):
                return _problem(400, "VELK_SPEC_400_VALIDATION", "status is active or suspended")
            entry["tenant"]["status"] = body["status"]
            return {"status": 204}
    return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such route")


ROUTES = {
    f"GET {TENANTS_PATH}*": tenants,
    f"POST {TENANTS_PATH}*": tenants,
    f"PUT {TENANTS_PATH}*": tenants,
}
