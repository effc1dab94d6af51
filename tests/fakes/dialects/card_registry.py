"""The platform's card registry, its single-card reads: by reference
(GET /v1/cards/by-ref?kind=&space=&name=&version=), the latest version of a
name (GET /v1/cards/<kind>/<space>/<name>/latest) and by UID
(GET /v1/cards/by-uid/<kind>/<uid>). Each answers the stored card envelope
with its "created_at" and "updated_at". The store is kept in memory and
starts with two versions of one Policy card. Every request needs an
"x-velk-access-token" bearer; refusals are problem documents."""

import json
from urllib.parse import parse_qsl, unquote, urlsplit

CARDS_PATH = "/v1/cards"

# The stored cards in registration order: {"card": envelope, "created_at", "updated_at"}.
_cards = []


def _store(kind, space, name, version, uid, spec, created_at, updated_at):
    envelope = {"apiVersion": "velk/v1", "kind": kind,
                "metadata": {"name": name, "version": version, "space": space, "uid": uid},
                "spec": spec, "relationships": {}}
    _cards.append({"card": envelope, "created_at": created_at, "updated_at": updated_at})


_store("Policy", "team", "churn-policy", "1.0.0", "01890a5d-ac96-774b-bcce-b302099a8057",
       {"description": "first"}, "2025-01-02T03:04:05Z", "2025-01-02T03:04:05Z")
_store("Policy", "team", "churn-policy", "1.2.0", "01890a5d-ac96-774b-bcce-b302099a8058",
       {"description": "second"}, "2025-02-03T04:05:06.5+02:00", "2025-02-04T00:00:00Z")


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(status, code, detail):
    return _json_reply(status, {"type": "about:blank", "title": code, "status": status, "code": code,
                                "detail": detail})


def _authorized(request):
    values = [value for name, value in request["headers"] if name.lower() == "x-velk-access-token"]
    return len(values) == 1 and values[0].startswith("Bearer ") and len(values[0]) > len("Bearer ")


def _version_key(stored):
    return tuple(int(part) for part in stored["card"]["metadata"]["version"].split("."))


def _answer(matching, described):
    if not matching:
        return _problem(404, "VELK_REGISTRY_404_CARD_NOT_FOUND", f"no card {described}")
    return _json_reply(200, max(matching, key=_version_key))


def _matches(stored, **wanted):
    card = stored["card"]
    fields = {"kind": card["kind"], **card["metadata"]}
    return all(fields.get(key) == value for key, value in wanted.items())


async def by_ref(request):
    if not _authorized(request):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
    query = dict(parse_qsl(urlsplit(request["target"]).query, keep_blank_values=True))
    wanted = {key: query.get(key) for key in ("kind", "space", "name", "version")}
    return _answer([stored for stored in _cards if _matches(stored, **wanted)], json.dumps(wanted))


async def by_path(request):
    if not _authorized(request):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
    parts = [unquote(part) for part in urlsplit(request["target"]).path[len(CARDS_PATH) + 1:].split("/")]
    if len(parts) == 3 and parts[0] == "by-uid":
        return _answer([stored for stored in _cards if _matches(stored, kind=parts[1], uid=parts[2])], parts[2])
    if len(parts) == 4 and parts[3] == "latest":
        kind, space, name = parts[:3]
        matching = [stored for stored in _cards if _matches(stored, kind=kind, space=space, name=name)]
        return _answer(matching, "/".join(parts[:3]))
    return {"status": 404, "body": "no route " + request["target"]}


ROUTES = {
    f"GET {CARDS_PATH}/by-ref": by_ref,
    f"GET {CARDS_PATH}/*": by_path,
}
