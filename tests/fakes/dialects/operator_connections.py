"""The platform's operator connections (/v1/operator-connections), kept in
memory for the life of the process with their secrets, which no answer
ever carries: every answer is the redacted view. Every request needs an
access token the auth dialect issued; refusals are problem documents with
the operator codes (not found, name conflict, invalid connection). Views
carry their times with a "+02:00" offset and a fraction, as a server in
another zone may write them."""

import json
import os
import re
import uuid
from base64 import b64decode
from urllib.parse import urlsplit

ACCESS_TOKEN_HEADER = "x-velk-access-token"
CONNECTIONS_PATH = "/v1/operator-connections"
NAME = re.compile(r"[a-z][a-z0-9_-]{2,63}")
# A normalised origin: https, or http to a loopback host; no path.
ORIGIN = re.compile(r"(https://[a-z0-9.-]+(:\d+)?|http://(localhost|127\.\d+\.\d+\.\d+|\[::1\])(:\d+)?)")
MEMBERS = {
    "slack": ("workspace_id", "bot_token"),
    "pager_duty": ("integration_key",),
    "http": ("origin", "auth"),
}
AUTH_MEMBERS = {"bearer": ("token",), "basic": ("username", "password"), "header": ("name", "value")}
CREATED_AT = "2026-03-01T14:00:00.120+02:00"
UPDATED_AT = "2026-03-02T10:30:00.000001+02:00"

# connection id -> stored connection (view members plus "secret")
_connections = {}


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


def _invalid(detail):
    return _problem(400, "VELK_OPERATOR_400_INVALID_CONNECTION", detail)


def _body(request):
    text = b64decode(request["body_b64"]).decode("utf-8")
    return json.loads(text) if text else None


def _auth_problem(auth):
    if not isinstance(auth, dict) or auth.get("scheme") not in AUTH_MEMBERS:
        return "auth needs a known scheme"
    members = AUTH_MEMBERS[auth["scheme"]]
    if set(auth) != {"scheme", *members} or not all(isinstance(auth[m], str) and auth[m] for m in members):
        return "auth needs every member of its scheme, non-empty"
    return None


def _member_problem(member, value):
    if member == "origin":
        return None if isinstance(value, str) and ORIGIN.fullmatch(value) else "origin is not a normalised origin"
    if member == "auth":
        return _auth_problem(value)
    return None if isinstance(value, str) and (value or member == "workspace_id") else f"{member} must be non-empty"


def _view(stored):
    view = {"connection_id": stored["connection_id"], "name": stored["name"], "provider": stored["provider"]}
    if stored["provider"] == "slack":
        view["workspace_id"] = stored["workspace_id"]
    if stored["provider"] == "http":
        view["origin"] = stored["origin"]
        view["auth"] = {"scheme": stored["auth"]["scheme"]}
        if stored["auth"]["scheme"] == "header":
            view["auth"]["name"] = stored["auth"]["name"]
    view.update(status=stored["status"], created_at=stored["created_at"], updated_at=stored["updated_at"])
    return view


def _create(body):
    if not isinstance(body, dict) or body.get("provider") not in MEMBERS:
        return _invalid("unknown provider")
    members = MEMBERS[body["provider"]]
    if set(body) != {"provider", "name", *members}:
        return _invalid("the request does not fit its provider")
    if not isinstance(body["name"], str) or not NAME.fullmatch(body["name"]):
        return _invalid("invalid name")
    for member in members:
        problem = _member_problem(member, body[member])
        if problem:
            return _invalid(problem)
    if any(stored["name"] == body["name"] for stored in _connections.values()):
        return _problem(409, "VELK_OPERATOR_409_CONNECTION_CONFLICT", "the name is taken")
    stored = dict(body, connection_id=_uuid7(), status="active", created_at=CREATED_AT, updated_at=CREATED_AT)
    _connections[stored["connection_id"]] = stored
    return _json_reply(200, _view(stored))


def _update(stored, body):
    if not isinstance(body, dict) or body.get("provider") != stored["provider"]:
        return _invalid("the provider differs from the connection's")
    members = MEMBERS[stored["provider"]]
    if set(body) - {"provider", "status", *members}:
        return _invalid("the request does not fit its provider")
    for member in members:
        if member in body:
            problem = _member_problem(member, body[member])
            if problem:
                return _invalid(problem)
    if body.get("status", "active") not in ("active", "disabled"):
        return _invalid("unknown status")
    stored.update({key: value for key, value in body.items() if key != "provider"}, updated_at=UPDATED_AT)
    return _json_reply(200, _view(stored))


async def connections(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if not headers.get(ACCESS_TOKEN_HEADER, "").startswith("Bearer issued-"):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "an access token is required")
    path = urlsplit(request["target"]).path
    method = request["method"]
    if path == CONNECTIONS_PATH:
        if method == "POST":
            return _create(_body(request))
        if method == "GET":
            return _json_reply(200, [_view(stored) for stored in _connections.values()])
    elif path.startswith(CONNECTIONS_PATH + "/"):
        stored = _connections.get(path[len(CONNECTIONS_PATH) + 1:])
        if stored is None:
            return _problem(404, "VELK_OPERATOR_404_CONNECTION_NOT_FOUND", "no such connection in the tenant")
        if method == "GET":
            return _json_reply(200, _view(stored))
        if method == "PATCH":
            return _update(stored, _body(request))
        if method == "DELETE":
            stored.update(status="disabled", updated_at=UPDATED_AT)
            return _json_reply(200, _view(stored))
    return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such route")


ROUTES = {
    f"{method} {CONNECTIONS_PATH}*": connections for method in ("GET", "POST", "PATCH", "DELETE")
}
