"""The platform's credential resources: platform administrators' credentials
under /platform/admins/{principal}/credentials and API keys issued for a card
at /auth/issue-key. Every request must carry an access token the peer's auth
dialect issued ("x-velk-access-token: Bearer issued-<n>"); a refusal is a
problem document. State lives in memory for the life of the process."""

import itertools
import json
import uuid
from base64 import b64decode

ACCESS_TOKEN_HEADER = "x-velk-access-token"

_numbers = itertools.count(1)
# principal -> list of credential records, in issue order
_credentials = {}


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(status, code, detail):
    return {
        "status": status,
        "headers": [["content-type", "application/problem+json"]],
        "body": json.dumps({"code": code, "detail": detail, "details": {}}),
    }


def _unauthenticated(request):
    """The refusal of a request without an issued access token, or None."""
    headers = dict((name.lower(), value) for name, value in request["headers"])
    if not headers.get(ACCESS_TOKEN_HEADER, "").startswith("Bearer issued-"):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "an access token is required")
    return None


def _body(request):
    text = b64decode(request["body_b64"]).decode("utf-8")
    return json.loads(text) if text else None


def _principal_and_rest(request):
    """The principal UUID text of /platform/admins/{principal}/credentials[/id]
    and the credential id, or None when the path names no valid principal."""
    path = request["target"].split("?", 1)[0]
    parts = path.strip("/").split("/")
    if len(parts) not in (4, 5) or parts[:2] != ["platform", "admins"] or parts[3] != "credentials":
        return None
    try:
        principal = str(uuid.UUID(parts[2]))
    except ValueError:
        return None
    return principal, (parts[4] if len(parts) == 5 else None)


async def issue_credential(request):
    refusal = _unauthenticated(request)
    if refusal is not None:
        return refusal
    named = _principal_and_rest(request)
    if named is None or named[1] is not None:
        return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such route")
    body = _body(request)
    if not isinstance(body, dict) or set(body) - {"expires_in_days"}:
        return _problem(400, "VELK_SPEC_400_VALIDATION", "unexpected issue body")
    number = next(_numbers)
    record = {
        "id": str(uuid.uuid4()),
        "prefix": f"velk_pc_{number:04d}",
        "created_at": "2026-03-01T12:00:00Z",
    }
    if "expires_in_days" in body:
        record["expires_at"] = "2026-04-01T12:00:00Z"
    _credentials.setdefault(named[0], []).append(record)
    return _json_reply(200, {"id": record["id"], "credential": f"{record['prefix']}_secret{number}"})


async def list_credentials(request):
    refusal = _unauthenticated(request)
    if refusal is not None:
        return refusal
    named = _principal_and_rest(request)
    if named is None or named[1] is not None:
        return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such route")
    return _json_reply(200, {"credentials": _credentials.get(named[0], [])})


async def revoke_credential(request):
    refusal = _unauthenticated(request)
    if refusal is not None:
        return refusal
    named = _principal_and_rest(request)
    if named is None or named[1] is None:
        return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such route")
    for record in _credentials.get(named[0], []):
        if record["id"] == named[1] and "revoked_at" not in record:
            record["revoked_at"] = "2026-03-02T08:30:00Z"
            return {"status": 204}
    return _problem(404, "VELK_SPEC_404_NOT_FOUND", "no such credential")


async def issue_key(request):
    """An API key for the card of the body: {"card_ref": {...}, "label"?,
    "expires_in_seconds"?}; other members are refused."""
    refusal = _unauthenticated(request)
    if refusal is not None:
        return refusal
    body = _body(request)
    if not isinstance(body, dict) or "card_ref" not in body or set(body) - {"card_ref", "label", "expires_in_seconds"}:
        return _problem(400, "VELK_SPEC_400_VALIDATION", "unexpected issue-key body")
    number = next(_numbers)
    return _json_reply(
        200,
        {
            "key_id": str(uuid.uuid4()),
            "principal_id": str(uuid.uuid4()),
            "key": f"velk_ak_issued{number}",
            "prefix": f"velk_ak_iss{number}",
            "card_ref": body["card_ref"],
            "created_at": "2026-03-01T12:00:00Z",
            "expires_at": "2026-03-01T13:00:00.250Z",
        },
    )


ROUTES = {
    "POST /platform/admins/*": issue_credential,
    "GET /platform/admins/*": list_credentials,
    "DELETE /platform/admins/*": revoke_credential,
    "POST /auth/issue-key": issue_key,
}
