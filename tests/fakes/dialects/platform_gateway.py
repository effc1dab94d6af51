"""The platform's model-gateway administration (/v1/admin/gateway/...),
kept in memory for the life of the process: provider credentials (the
secret is kept apart and never answered), provider deployments, and the
capture, fallback and governance policies with their defaults. Every
request needs an "x-velk-access-token" bearer (the bearer "denied" is
refused with 403); refusals are problem documents."""

import json
import re
from base64 import b64decode
from datetime import datetime, timezone
from urllib.parse import unquote, urlsplit

PREFIX = "/v1/admin/gateway"
CREDENTIALS = f"{PREFIX}/provider-credentials"
DEPLOYMENTS = f"{PREFIX}/provider-deployments"
CAPTURE = f"{PREFIX}/capture-policy"
FALLBACK = f"{PREFIX}/fallback-policy"
GOVERNANCE = f"{PREFIX}/governance-policy"

IDENTIFIER = re.compile(r"[a-z][a-z0-9_-]{2,63}")
ADAPTER_OPERATIONS = {
    "openai": {"chat_completions", "responses", "embeddings", "images", "audio", "batches"},
    "openai_compatible": {"chat_completions", "responses", "embeddings", "images", "audio", "batches"},
    "anthropic": {"chat_completions"},
    "gemini": {"chat_completions"},
    "vertex": {"chat_completions"},
    "kuv": {"chat_completions", "system_one"},
}
DEFAULT_FALLBACK = {"rules": []}
DEFAULT_GOVERNANCE = {"limits": [], "budgets": [], "pricing": [], "unknown_cost": "allow_unpriced"}

_credentials = {}  # name -> view
_secrets = {}  # name -> the source as written (the managed secret stays here)
_deployments = {}  # name -> deployment
_state = {
    "capture": {"mode": "disabled", "payload_fields": [], "version": 1},
    "fallback": DEFAULT_FALLBACK,
    "governance": DEFAULT_GOVERNANCE,
}
_pricing_versions = {}  # (deployment, model, version) -> entry as first stored


class Refusal(Exception):
    def __init__(self, status, code, detail, field=None):
        super().__init__(detail)
        self.status, self.code, self.detail, self.field = status, code, detail, field


def _invalid(field, detail):
    return Refusal(400, "VELK_GATEWAY_400_INVALID_CONFIGURATION", detail, field)


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(refusal):
    document = {"type": "about:blank", "title": refusal.code, "status": refusal.status, "code": refusal.code,
                "detail": refusal.detail}
    if refusal.field is not None:
        document["details"] = {"field": refusal.field}
    return _json_reply(refusal.status, document)


def _now():
    return datetime.now(timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")


def _bearer(request):
    values = [value for name, value in request["headers"] if name.lower() == "x-velk-access-token"]
    if len(values) != 1 or not values[0].startswith("Bearer ") or len(values[0]) == len("Bearer "):
        return None
    return values[0][len("Bearer "):]


def _body(request):
    try:
        return json.loads(b64decode(request["body_b64"]).decode("utf-8"))
    except ValueError as error:
        raise _invalid("body", f"invalid JSON body: {error}") from error


def _item_name(request, collection):
    """The last path segment under the collection, percent-decoded; a name
    that is no identifier is refused."""
    path = urlsplit(request["target"]).path
    name = unquote(path[len(collection) + 1:])
    if not IDENTIFIER.fullmatch(name):
        raise _invalid("name", "name must be an identifier")
    return name


def _guarded(handler):
    async def guarded(request):
        bearer = _bearer(request)
        if bearer is None:
            return _problem(Refusal(401, "VELK_PERMISSION_401_UNAUTHENTICATED", "missing access token"))
        if bearer == "denied":
            return _problem(Refusal(403, "VELK_PERMISSION_403_DENIED_RBAC", "gateway administration denied"))
        try:
            status, value = handler(request)
        except Refusal as refusal:
            return _problem(refusal)
        except (KeyError, TypeError, AttributeError) as error:
            return _problem(_invalid("body", f"invalid request: {error!r}"))
        if value is None:
            return {"status": status}
        return _json_reply(status, value)
    return guarded


# --- provider credentials -------------------------------------------------

def _source_view(source):
    (kind, members), = source.items()
    if kind == "managed_secret":
        if not isinstance(members.get("secret"), str) or not members["secret"]:
            raise _invalid("source.secret", "a managed secret needs its secret")
        return "managed_secret"
    if kind == "environment":
        return {"environment": {"binding": members["binding"]}}
    if kind == "external_secret":
        return {"external_secret": {"backend": members["backend"], "reference": members["reference"]}}
    raise _invalid("source", f"unknown source kind {kind}")


def _put_credential(request):
    name = _item_name(request, CREDENTIALS)
    body = _body(request)
    if body["name"] != name:
        raise _invalid("name", "path and body names differ")
    source = _source_view(body["source"])
    now = _now()
    old = _credentials.get(name)
    if old is not None and old["state"] == "revoked":
        raise Refusal(409, "VELK_GATEWAY_409_RESOURCE_CONFLICT", "a revoked credential cannot be rotated")
    view = {
        "name": name,
        "provider": body["provider"],
        "source": source,
        "state": "active",
        "created_at": old["created_at"] if old else now,
        "updated_at": now,
        "rotated_at": now if old else None,
        "revoked_at": None,
    }
    _credentials[name] = view
    _secrets[name] = body["source"]
    return 200, view


def _credential(request):
    name = _item_name(request, CREDENTIALS)
    if name not in _credentials:
        raise Refusal(404, "VELK_GATEWAY_404_RESOURCE_NOT_FOUND", f"no provider credential {name}")
    return name


def _get_credential(request):
    return 200, _credentials[_credential(request)]


def _list_credentials(request):
    return 200, [_credentials[name] for name in sorted(_credentials)]


def _revoke_credential(request):
    path = urlsplit(request["target"]).path
    request = dict(request, target=path[:-len("/revoke")])
    view = _credentials[_credential(request)]
    view["state"] = "revoked"
    view["revoked_at"] = view["updated_at"] = _now()
    return 200, view


def _delete_credential(request):
    name = _item_name(request, CREDENTIALS)
    users = [deployment["name"] for deployment in _deployments.values()
             if isinstance(deployment["auth"], dict)
             and next(iter(deployment["auth"].values())).get("credential") == name]
    if users:
        raise Refusal(409, "VELK_GATEWAY_409_RESOURCE_CONFLICT", f"credential {name} is used by {users[0]}")
    _credentials.pop(name, None)
    _secrets.pop(name, None)
    return 204, None


def _credential_route(request):
    if urlsplit(request["target"]).path.endswith("/revoke") and request["method"] == "POST":
        return _revoke_credential(request)
    handlers = {"PUT": _put_credential, "GET": _get_credential, "DELETE": _delete_credential}
    return handlers[request["method"]](request)


# --- provider deployments -------------------------------------------------

def _check_deployment(deployment):
    adapter = deployment["adapter"]
    kind = adapter if isinstance(adapter, str) else next(iter(adapter))
    if kind not in ADAPTER_OPERATIONS:
        raise _invalid("adapter", f"unknown adapter {kind}")
    auth = deployment["auth"]
    if isinstance(auth, dict):
        credential = next(iter(auth.values()))["credential"]
        if _credentials.get(credential, {}).get("state") != "active":
            raise _invalid("auth.credential", f"no active credential {credential}")
    for operation in deployment.get("capabilities") or []:
        if operation not in ADAPTER_OPERATIONS[kind]:
            raise _invalid("capabilities", f"{kind} does not serve {operation}")
    deployment.setdefault("access", "open")
    return deployment


def _put_deployment(request):
    name = _item_name(request, DEPLOYMENTS)
    deployment = _body(request)
    if deployment["name"] != name:
        raise _invalid("name", "path and body names differ")
    _deployments[name] = _check_deployment(deployment)
    return 200, deployment


def _get_deployment(request):
    name = _item_name(request, DEPLOYMENTS)
    if name not in _deployments:
        raise Refusal(404, "VELK_GATEWAY_404_RESOURCE_NOT_FOUND", f"no provider deployment {name}")
    return 200, _deployments[name]


def _list_deployments(request):
    return 200, [_deployments[name] for name in sorted(_deployments)]


def _delete_deployment(request):
    _deployments.pop(_item_name(request, DEPLOYMENTS), None)
    return 204, None


def _deployment_route(request):
    handlers = {"PUT": _put_deployment, "GET": _get_deployment, "DELETE": _delete_deployment}
    return handlers[request["method"]](request)


# --- policies ---------------------------------------------------------------

def _put_capture(request):
    policy = _body(request)
    if set(policy) != {"mode", "payload_fields"}:
        raise _invalid("body", "a capture policy has mode and payload_fields only")
    if (policy["mode"] == "payload") != bool(policy["payload_fields"]):
        raise _invalid("payload_fields", "payload fields go with the payload mode only")
    version = _state["capture"]["version"] + 1
    _state["capture"] = {"mode": policy["mode"], "payload_fields": policy["payload_fields"], "version": version}
    return 200, _state["capture"]


def _put_fallback(request):
    policy = _body(request)
    for i, rule in enumerate(policy["rules"]):
        for j, candidate in enumerate(rule["candidates"]):
            if candidate["deployment"] not in _deployments:
                raise _invalid(f"rules[{i}].candidates[{j}].deployment", "no such deployment")
    _state["fallback"] = policy
    return 200, policy


def _put_governance(request):
    policy = _body(request)
    for i, entry in enumerate(policy["pricing"]):
        key = (entry["model"]["deployment"], entry["model"]["model"], entry["version"])
        stored = _pricing_versions.get(key)
        if stored is not None and stored != entry:
            raise _invalid(f"pricing[{i}].version", "a stored pricing version cannot change")
    for entry in policy["pricing"]:
        _pricing_versions.setdefault((entry["model"]["deployment"], entry["model"]["model"], entry["version"]), entry)
    _state["governance"] = policy
    return 200, policy


def _reset(key, default):
    def reset(request):
        _state[key] = default
        return 204, None
    return reset


def _read(key):
    return lambda request: (200, _state[key])


ROUTES = {
    f"GET {CREDENTIALS}": _guarded(_list_credentials),
    f"PUT {CREDENTIALS}/*": _guarded(_credential_route),
    f"GET {CREDENTIALS}/*": _guarded(_credential_route),
    f"POST {CREDENTIALS}/*": _guarded(_credential_route),
    f"DELETE {CREDENTIALS}/*": _guarded(_credential_route),
    f"GET {DEPLOYMENTS}": _guarded(_list_deployments),
    f"PUT {DEPLOYMENTS}/*": _guarded(_deployment_route),
    f"GET {DEPLOYMENTS}/*": _guarded(_deployment_route),
    f"DELETE {DEPLOYMENTS}/*": _guarded(_deployment_route),
    f"GET {CAPTURE}": _guarded(_read("capture")),
    f"PUT {CAPTURE}": _guarded(_put_capture),
    f"GET {FALLBACK}": _guarded(_read("fallback")),
    f"PUT {FALLBACK}": _guarded(_put_fallback),
    f"DELETE {FALLBACK}": _guarded(_reset("fallback", DEFAULT_FALLBACK)),
    f"GET {GOVERNANCE}": _guarded(_read("governance")),
    f"PUT {GOVERNANCE}": _guarded(_put_governance),
    f"DELETE {GOVERNANCE}": _guarded(_reset("governance", DEFAULT_GOVERNANCE)),
}
