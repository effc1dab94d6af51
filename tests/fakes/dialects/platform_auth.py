"""The platform's OAuth token endpoint, as the client library's token
minting meets it (RFC 6749 token requests with the RFC 8693 token exchange and
the RFC 7523 JWT bearer grant)."""

import itertools
import json
from base64 import b64decode
from urllib.parse import parse_qsl

GRANT_TOKEN_EXCHANGE = "urn:ietf:params:oauth:grant-type:token-exchange"
GRANT_JWT_BEARER = "urn:ietf:params:oauth:grant-type:jwt-bearer"
TYPE_ACCESS_TOKEN = "urn:ietf:params:oauth:token-type:access_token"
TYPE_API_KEY = "urn:velk:oauth:token-type:api_key"
API_KEY_PREFIX = "velk_ak_"

_issued = itertools.count(1)


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _refusal(code, description):
    return _json_reply(400, {"error": code, "error_description": description})


def _form(request):
    """The form pairs of a token request, or None when it is not one."""
    content_type = dict((name.lower(), value) for name, value in request["headers"]).get("content-type", "")
    if content_type != "application/x-www-form-urlencoded":
        return None
    body = b64decode(request["body_b64"]).decode("utf-8")
    return parse_qsl(body, keep_blank_values=True, strict_parsing=True)


def _grant_refusal(values):
    """Why the grant is refused, or None to issue a token."""
    grant = values.get("grant_type")
    if grant == GRANT_TOKEN_EXCHANGE:
        subject = values.get("subject_token", "")
        subject_type = values.get("subject_token_type")
        if subject_type == TYPE_API_KEY:
            if not subject.startswith(API_KEY_PREFIX) or "refused" in subject:
                return _refusal("invalid_grant", "unknown api key")
            return None
        if subject_type == TYPE_ACCESS_TOKEN:
            if "refused" in subject:
                return _refusal("invalid_grant", "subject token refused")
            if "actor_token" in values and not values["actor_token"].startswith("issued-"):
                return _refusal("invalid_grant", "actor token refused")
            return None
        return _refusal("invalid_request", "unknown subject token type")
    if grant == GRANT_JWT_BEARER:
        if not values.get("assertion") or "refused" in values["assertion"]:
            return _refusal("invalid_grant", "assertion refused")
        return None
    return _refusal("unsupported_grant_type", None)


async def token(request):
    """Issues "issued-<n>" for a grant it accepts, valid for an hour."""
    pairs = _form(request)
    if pairs is None:
        return _json_reply(415, {"code": "VELK_SPEC_400_VALIDATION", "detail": "not a form"})
    values = dict(pairs)
    if not pairs or pairs[0] != ("client_id", "velk-cli"):
        return _refusal("invalid_client", "unknown client")
    refusal = _grant_refusal(values)
    if refusal is not None:
        return refusal
    return _json_reply(
        200,
        {
            "access_token": f"issued-{next(_issued)}",
            "token_type": "Bearer",
            "expires_in": 3600,
            "issued_token_type": TYPE_ACCESS_TOKEN,
            "scope": "ignored",
        },
    )


async def form_echo(request):
    """A token whose text is the request's form pairs as this peer reads
    them (a JSON list of [name, value]), to compare the client's encoding
    with Python's reading of it."""
    pairs = _form(request) or []
    return _json_reply(200, {"access_token": json.dumps(pairs), "token_type": "Bearer", "expires_in": 60})


ROUTES = {
    "POST /auth/token": token,
    "POST /auth/form-echo": form_echo,
}
