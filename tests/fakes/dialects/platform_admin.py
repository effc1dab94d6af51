"""The platform's trusted-issuer and workload-binding administration
(/v1/admin/trusted-issuers, /v1/admin/workload-bindings), kept in memory for
the life of the process. Every request needs an "x-velk-access-token" bearer;
refusals are problem documents."""

import json
from base64 import b64decode
from urllib.parse import parse_qsl, urlsplit

ISSUERS_PATH = "/v1/admin/trusted-issuers"
BINDINGS_PATH = "/v1/admin/workload-bindings"
DEFAULT_JWKS_TTL_SECS = 3600

# issuer URL -> view
_issuers = {}
# (issuer, subject) -> view
_bindings = {}


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(status, code, detail):
    return _json_reply(status, {"type": "about:blank", "title": code, "status": status, "code": code,
                                "detail": detail})


def _authorized(request):
    values = [value for name, value in request["headers"] if name.lower() == "x-velk-access-token"]
    return len(values) == 1 and values[0].startswith("Bearer ") and len(values[0]) > len("Bearer ")


def _query(request):
    return dict(parse_qsl(urlsplit(request["target"]).query, keep_blank_values=True))


def _body(request):
    return json.loads(b64decode(request["body_b64"]).decode("utf-8"))


def _guarded(handler):
    async def guarded(request):
        if not _authorized(request):
            return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
        try:
            return handler(request)
        except (KeyError, TypeError, ValueError) as error:
            return _problem(400, "VELK_SPEC_400_VALIDATION", f"invalid request: {error!r}")
    return guarded


def _register_issuer(request):
    payload = _body(request)
    if payload["principal_kind"] != "workload":
        return _problem(400, "VELK_SPEC_400_VALIDATION", "trusted issuers are workload-only")
    if payload["client_auth"] in ("SecretBasic", "SecretPost") and not payload["client_secret"]:
        return _problem(400, "VELK_SPEC_400_VALIDATION", "client_secret is required")
    ttl = payload["jwks_ttl_secs"]
    view = {
        "issuer": payload["issuer"],
        "jwks_uri": payload["issuer"].rstrip("/") + "/.well-known/jwks.json",
        "expected_audience": payload["expected_audience"],
        "client_id": payload["client_id"],
        "client_auth": payload["client_auth"],
        "principal_kind": payload["principal_kind"],
        "jwks_ttl_secs": DEFAULT_JWKS_TTL_SECS if ttl is None else ttl,
        "claim_mapping": payload["claim_mapping"],
        "group_role_map": payload["group_role_map"],
        "default_roles": payload.get("default_roles", ["viewer"]),
    }
    _issuers[view["issuer"]] = view
    return _json_reply(200, view)


def _list_issuers(request):
    return _json_reply(200, list(_issuers.values()))


def _remove_issuer(request):
    query = _query(request)
    issuer = query["issuer"]
    if issuer not in _issuers:
        return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such trusted issuer")
    bound = [key for key in _bindings if key[0] == issuer]
    if bound and query.get("cascade") != "true":
        return _problem(409, "VELK_SPEC_409_CONFLICT", "live workload bindings exist")
    for key in bound:
        del _bindings[key]
    del _issuers[issuer]
    return _json_reply(200, {"removed": issuer, "bindings_removed": len(bound)})


def _create_binding(request):
    payload = _body(request)
    if payload["issuer"] not in _issuers:
        return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such trusted issuer")
    view = {"issuer": payload["issuer"], "subject": payload["subject"], "audience": payload["audience"],
            "card_ref": payload["card_ref"]}
    _bindings[(view["issuer"], view["subject"])] = view
    return _json_reply(200, view)


def _list_bindings(request):
    query = _query(request)
    found = [view for (issuer, subject), view in _bindings.items()
             if query.get("issuer", issuer) == issuer and query.get("subject", subject) == subject]
    return _json_reply(200, found)


def _remove_binding(request):
    query = _query(request)
    key = (query["issuer"], query["subject"])
    if key not in _bindings:
        return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such workload binding")
    del _bindings[key]
    return _json_reply(200, {"removed": True})


ROUTES = {
    f"POST {ISSUERS_PATH}": _guarded(_register_issuer),
    f"GET {ISSUERS_PATH}": _guarded(_list_issuers),
    f"DELETE {ISSUERS_PATH}": _guarded(_remove_issuer),
    f"POST {BINDINGS_PATH}": _guarded(_create_binding),
    f"GET {BINDINGS_PATH}": _guarded(_list_bindings),
    f"DELETE {BINDINGS_PATH}": _guarded(_remove_binding),
}
