"""The platform's OAuth endpoints, as the client library and the command line
meet them: RFC 6749 token requests (authorization code with RFC 7636 PKCE,
refresh token with rotation), the RFC 8693 token exchange, the RFC 7523 JWT
bearer grant, the RFC 8628 device flow and RFC 7009 revocation. State lives in
memory for the life of the process."""

import itertools
import json
import time
from base64 import b64decode
from urllib.parse import parse_qsl

GRANT_TOKEN_EXCHANGE = "urn:ietf:params:oauth:grant-type:token-exchange"
GRANT_JWT_BEARER = "urn:ietf:params:oauth:grant-type:jwt-bearer"
GRANT_DEVICE_CODE = "urn:ietf:params:oauth:grant-type:device_code"
TYPE_ACCESS_TOKEN = "urn:ietf:params:oauth:token-type:access_token"
TYPE_API_KEY = "urn:velk:oauth:token-type:api_key"
API_KEY_PREFIX = "velk_ak_"
AUDIENCES = ("velk", "gandrel")
CLIENT_ID = "velk-cli"

_issued = itertools.count(1)
# Refresh tokens already renewed once (rotation) or revoked: refused from then on.
_spent_refresh_tokens = set()
# device_code -> {"user_code", "state", "expires_at", "interval", "last_poll"}
_devices = {}
DEVICE_LIFETIME = 600
DEVICE_INTERVAL = 1


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _refusal(code, description, status=400):
    body = {"error": code}
    if description is not None:
        body["error_description"] = description
    return _json_reply(status, body)


def _form(request):
    """The form pairs of a request, or None when it is not a form."""
    content_type = dict((name.lower(), value) for name, value in request["headers"]).get("content-type", "")
    if content_type != "application/x-www-form-urlencoded":
        return None
    body = b64decode(request["body_b64"]).decode("utf-8")
    return parse_qsl(body, keep_blank_values=True, strict_parsing=True)


def _credential_refusal(credential):
    """The refusal a credential names by a word it holds, or None: "refused"
    (invalid_grant), "unauthorized" (unauthorized_client), "server-error"
    (server_error, 500) and "unavailable" (temporarily_unavailable, 503)."""
    if "refused" in credential:
        return _refusal("invalid_grant", "credential refused")
    if "unauthorized" in credential:
        return _refusal("unauthorized_client", "client may not use this grant")
    if "server-error" in credential:
        return _refusal("server_error", None, 500)
    if "unavailable" in credential:
        return _refusal("temporarily_unavailable", "try again later", 503)
    return None


def _issue(with_refresh_token=False):
    reply = {
        "access_token": f"issued-{next(_issued)}",
        "token_type": "Bearer",
        "expires_in": 3600,
        "issued_token_type": TYPE_ACCESS_TOKEN,
        "scope": "ignored",
    }
    if with_refresh_token:
        reply["refresh_token"] = f"refresh-{next(_issued)}"
    return _json_reply(200, reply)


def _token_exchange(values):
    subject = values.get("subject_token", "")
    subject_type = values.get("subject_token_type")
    if "audience" in values and values["audience"] not in AUDIENCES:
        return _refusal("invalid_target", "unknown audience")
    if subject_type == TYPE_API_KEY:
        if not subject.startswith(API_KEY_PREFIX) or "refused" in subject:
            return _refusal("invalid_grant", "unknown api key")
        return _credential_refusal(subject) or _issue()
    if subject_type == TYPE_ACCESS_TOKEN:
        if "refused" in subject:
            return _refusal("invalid_grant", "subject token refused")
        if "actor_token" in values and not values["actor_token"].startswith("issued-"):
            return _refusal("invalid_grant", "actor token refused")
        return _issue()
    return _refusal("invalid_request", "unknown subject token type")


def _jwt_bearer(values):
    if not values.get("assertion"):
        return _refusal("invalid_request", "assertion missing")
    if "refused" in values["assertion"]:
        return _refusal("invalid_grant", "assertion refused")
    return _credential_refusal(values["assertion"]) or _issue()


def _refresh(values):
    token = values.get("refresh_token", "")
    if not token.startswith("refresh-") or token in _spent_refresh_tokens:
        return _refusal("invalid_grant", "refresh token unknown, reused or revoked")
    refusal = _credential_refusal(token)
    if refusal is not None:
        return refusal
    _spent_refresh_tokens.add(token)
    return _issue(with_refresh_token=True)


def _authorization_code(values):
    for member in ("code", "redirect_uri", "code_verifier"):
        if not values.get(member):
            return _refusal("invalid_request", member + " missing")
    return _credential_refusal(values["code"]) or _issue(with_refresh_token=True)


def _device_code(values):
    device = _devices.get(values.get("device_code", ""))
    if device is None:
        return _refusal("invalid_grant", "unknown device code")
    now = time.monotonic()
    if now >= device["expires_at"] or device["state"] == "expired":
        return _refusal("expired_token", "the device code expired")
    if device["state"] == "denied":
        return _refusal("access_denied", "the user denied the request")
    if device["state"] == "approved":
        del _devices[values["device_code"]]
        return _issue(with_refresh_token=True)
    too_soon = device["last_poll"] is not None and now - device["last_poll"] < device["interval"]
    device["last_poll"] = now
    if too_soon:
        return _refusal("slow_down", None)
    return _refusal("authorization_pending", None)


GRANTS = {
    GRANT_TOKEN_EXCHANGE: _token_exchange,
    GRANT_JWT_BEARER: _jwt_bearer,
    GRANT_DEVICE_CODE: _device_code,
    "refresh_token": _refresh,
    "authorization_code": _authorization_code,
}


def _client_refusal(pairs):
    """Refuses a request that is not a form of this client."""
    if pairs is None:
        return _json_reply(415, {"code": "VELK_SPEC_400_VALIDATION", "detail": "not a form"})
    if dict(pairs).get("client_id") != CLIENT_ID:
        return _refusal("invalid_client", "unknown client")
    return None


async def token(request):
    """Issues "issued-<n>" for a grant it accepts, valid for an hour, with a
    new "refresh-<n>" for the refresh, device and authorization-code grants.
    The API-key exchange and the RFC 7523 grant answer the OAuth error its
    credential names (see _credential_refusal). The form's first pair must
    be client_id for the grants the client library posts itself."""
    pairs = _form(request)
    refusal = _client_refusal(pairs)
    if refusal is not None:
        return refusal
    values = dict(pairs)
    grant = GRANTS.get(values.get("grant_type"))
    if grant is None:
        return _refusal("unsupported_grant_type", None)
    if grant in (_token_exchange, _jwt_bearer) and pairs[0] != ("client_id", CLIENT_ID):
        return _refusal("invalid_request", "client_id must come first")
    return grant(values)


async def platform_token(request):
    """The platform administration client's exchange of its platform
    credential: a token exchange of an API-key-typed subject, nothing else."""
    pairs = _form(request)
    refusal = _client_refusal(pairs)
    if refusal is not None:
        return refusal
    values = dict(pairs)
    if values.get("grant_type") != GRANT_TOKEN_EXCHANGE:
        return _refusal("unsupported_grant_type", None)
    if values.get("subject_token_type") != TYPE_API_KEY or "actor_token" in values or "audience" in values:
        return _refusal("invalid_request", "a platform credential alone is exchanged here")
    return _credential_refusal(values.get("subject_token", "")) or _issue()


def _origin(request):
    host = dict((name.lower(), value) for name, value in request["headers"]).get("host") or dict(
        (name.lower(), value) for name, value in request["headers"]
    ).get(":authority", "127.0.0.1")
    return "https://" + host


async def device_authorization(request):
    """Starts a device login: a device code that stays pending until the
    test decides it through `POST /auth/test/device`."""
    pairs = _form(request)
    refusal = _client_refusal(pairs)
    if refusal is not None:
        return refusal
    number = next(_issued)
    device_code = f"device-{number}"
    user_code = f"USER-{number:04d}"
    _devices[device_code] = {
        "user_code": user_code,
        "state": "pending",
        "expires_at": time.monotonic() + DEVICE_LIFETIME,
        "interval": DEVICE_INTERVAL,
        "last_poll": None,
    }
    verification_uri = _origin(request) + "/device"
    return _json_reply(
        200,
        {
            "device_code": device_code,
            "user_code": user_code,
            "verification_uri": verification_uri,
            "verification_uri_complete": verification_uri + "?user_code=" + user_code,
            "expires_in": DEVICE_LIFETIME,
            "interval": DEVICE_INTERVAL,
        },
    )


async def decide_device(request):
    """Test control: {"user_code": ..., "decision": "approve" | "deny" |
    "expire"} settles a pending device login."""
    order = json.loads(b64decode(request["body_b64"]))
    states = {"approve": "approved", "deny": "denied", "expire": "expired"}
    for device in _devices.values():
        if device["user_code"] == order.get("user_code") and order.get("decision") in states:
            device["state"] = states[order["decision"]]
            return _json_reply(200, {"state": device["state"]})
    return _json_reply(404, {"code": "VELK_SPEC_400_VALIDATION", "detail": "no such pending device login"})


async def revoke(request):
    """RFC 7009: the token (a refresh token) is refused from then on; the
    answer is 200 whether it was known or not."""
    pairs = _form(request)
    refusal = _client_refusal(pairs)
    if refusal is not None:
        return refusal
    values = dict(pairs)
    if not values.get("token"):
        return _refusal("invalid_request", "token missing")
    _spent_refresh_tokens.add(values["token"])
    return {"status": 200}


async def form_echo(request):
    """A token whose text is the request's form pairs as this peer reads
    them (a JSON list of [name, value]), to compare the client's encoding
    with Python's reading of it."""
    pairs = _form(request) or []
    return _json_reply(200, {"access_token": json.dumps(pairs), "token_type": "Bearer", "expires_in": 60})


ROUTES = {
    "POST /auth/token": token,
    "POST /auth/platform/token": platform_token,
    "POST /auth/device_authorization": device_authorization,
    "POST /auth/revoke": revoke,
    "POST /auth/test/device": decide_device,
    "POST /auth/form-echo": form_echo,
}
