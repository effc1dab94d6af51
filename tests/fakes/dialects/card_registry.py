"""The platform's card registry, kept in memory. Single-card reads: by
reference (GET /v1/cards/by-ref?kind=&space=&name=&version=), the latest
version of a name (GET /v1/cards/<kind>/<space>/<name>/latest) and by UID
(GET /v1/cards/by-uid/<kind>/<uid>), each answering the stored card envelope
with its "created_at" and "updated_at". The listing (GET /v1/cards?...) pages
card summaries in registration order, filtered by kind, space, name and
status, hiding pre-release versions unless include_prerelease=true; its
cursor is the index of the next card. A card's artifacts
(GET /v1/cards/<uid>/artifacts), and deletes on the by-ref and by-uid paths,
which answer {"card_uid", "deleted": true} and drop the card. The store
starts with two versions of one Policy card (the second with two artifacts)
and is restored by POST /v1/cards/test/reset. Every request needs an
"x-velk-access-token" bearer; refusals are problem documents."""

import json
from urllib.parse import parse_qsl, unquote, urlsplit

CARDS_PATH = "/v1/cards"
STATUSES = ("pending", "active", "deprecated", "failed", "expired", "deleted")

# The stored cards in registration order: {"card": envelope, "created_at",
# "updated_at", "status", "artifacts"}.
_cards = []


def _store(kind, space, name, version, uid, spec, created_at, updated_at, artifacts=()):
    envelope = {"apiVersion": "velk/v1", "kind": kind,
                "metadata": {"name": name, "version": version, "space": space, "uid": uid,
                             "spec_hash": "sha256:" + uid[-4:]},
                "spec": spec, "relationships": {}}
    _cards.append({"card": envelope, "created_at": created_at, "updated_at": updated_at, "status": "active",
                   "artifacts": list(artifacts)})


def _seed():
    _cards.clear()
    _store("Policy", "team", "churn-policy", "1.0.0", "01890a5d-ac96-774b-bcce-b302099a8057",
           {"description": "first"}, "2025-01-02T03:04:05Z", "2025-01-02T03:04:05Z")
    _store("Policy", "team", "churn-policy", "1.2.0", "01890a5d-ac96-774b-bcce-b302099a8058",
           {"description": "second"}, "2025-02-03T04:05:06.5+02:00", "2025-02-04T00:00:00Z",
           [{"relative_path": "model/weights.bin", "sha256": "n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=",
             "size_bytes": 1, "content_type": "application/octet-stream"},
            {"relative_path": "README.md", "sha256": "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=",
             "size_bytes": 0, "content_type": None}])


# A whole envelope stored as an active card, for the dialects that build
# their own card graphs.
def store_envelope(envelope, created_at, updated_at, artifacts):
    _cards.append({"card": envelope, "created_at": created_at, "updated_at": updated_at, "status": "active",
                   "artifacts": list(artifacts)})


_seed()


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(status, code, detail):
    return _json_reply(status, {"type": "about:blank", "title": code, "status": status, "code": code,
                                "detail": detail})


def _authorized(request):
    values = [value for name, value in request["headers"] if name.lower() == "x-velk-access-token"]
    return len(values) == 1 and values[0].startswith("Bearer ") and len(values[0]) > len("Bearer ")


def _unauthorized():
    return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")


def _version_key(stored):
    core = stored["card"]["metadata"]["version"].split("+")[0].split("-")[0]
    return tuple(int(part) for part in core.split("."))


def _not_found(described):
    return _problem(404, "VELK_REGISTRY_404_CARD_NOT_FOUND", f"no card {described}")


def _reply_of(stored):
    return {key: stored[key] for key in ("card", "created_at", "updated_at")}


def _answer(matching, described):
    if not matching:
        return _not_found(described)
    return _json_reply(200, _reply_of(max(matching, key=_version_key)))


def _matches(stored, **wanted):
    card = stored["card"]
    fields = {"kind": card["kind"], **card["metadata"]}
    return all(fields.get(key) == value for key, value in wanted.items())


def _query(request):
    return dict(parse_qsl(urlsplit(request["target"]).query, keep_blank_values=True))


def _path_parts(request):
    return [unquote(part) for part in urlsplit(request["target"]).path[len(CARDS_PATH) + 1:].split("/")]


def _by_ref_matching(request):
    query = _query(request)
    wanted = {key: query.get(key) for key in ("kind", "space", "name", "version")}
    return [stored for stored in _cards if _matches(stored, **wanted)], json.dumps(wanted)


def _summary(stored):
    card = stored["card"]
    metadata = card["metadata"]
    return {"card_uid": metadata["uid"], "kind": card["kind"], "space": metadata["space"], "name": metadata["name"],
            "version": metadata["version"], "spec_hash": metadata["spec_hash"],
            "artifact_hash": metadata.get("artifact_hash"), "status": stored["status"],
            "created_at": stored["created_at"], "updated_at": stored["updated_at"]}


async def list_cards(request):
    if not _authorized(request):
        return _unauthorized()
    query = _query(request)
    if query.get("status") not in (None, *STATUSES):
        return _problem(400, "VELK_SPEC_400_VALIDATION", "unknown status")
    wanted = {key: query[key] for key in ("kind", "space", "name") if key in query}
    prerelease = query.get("include_prerelease") == "true"
    matching = [stored for stored in _cards if _matches(stored, **wanted)
                and query.get("status", stored["status"]) == stored["status"]
                and (prerelease or "-" not in stored["card"]["metadata"]["version"].split("+")[0])]
    start = int(query.get("cursor", "0"))
    limit = int(query.get("limit", "50"))
    if limit < 1:
        return _problem(400, "VELK_REGISTRY_400_LIST_LIMIT_OUT_OF_RANGE", "limit must be positive")
    page = matching[start:start + limit]
    following = start + limit if start + limit < len(matching) else None
    return _json_reply(200, {"items": [_summary(stored) for stored in page],
                             "next_cursor": None if following is None else str(following)})


async def by_ref(request):
    if not _authorized(request):
        return _unauthorized()
    return _answer(*_by_ref_matching(request))


def _delete(matching, described):
    if not matching:
        return _not_found(described)
    _cards.remove(matching[0])
    return _json_reply(200, {"card_uid": matching[0]["card"]["metadata"]["uid"], "deleted": True})


async def delete_by_ref(request):
    if not _authorized(request):
        return _unauthorized()
    return _delete(*_by_ref_matching(request))


async def by_path(request):
    if not _authorized(request):
        return _unauthorized()
    parts = _path_parts(request)
    if len(parts) == 3 and parts[0] == "by-uid":
        return _answer([stored for stored in _cards if _matches(stored, kind=parts[1], uid=parts[2])], parts[2])
    if len(parts) == 4 and parts[3] == "latest":
        kind, space, name = parts[:3]
        matching = [stored for stored in _cards if _matches(stored, kind=kind, space=space, name=name)]
        return _answer(matching, "/".join(parts[:3]))
    if len(parts) == 2 and parts[1] == "artifacts":
        matching = [stored for stored in _cards if _matches(stored, uid=parts[0])]
        if not matching:
            return _not_found(parts[0])
        return _json_reply(200, {"artifacts": matching[0]["artifacts"]})
    return {"status": 404, "body": "no route " + request["target"]}


async def delete_by_path(request):
    if not _authorized(request):
        return _unauthorized()
    parts = _path_parts(request)
    if len(parts) == 3 and parts[0] == "by-uid":
        return _delete([stored for stored in _cards if _matches(stored, kind=parts[1], uid=parts[2])], parts[2])
    return {"status": 404, "body": "no route " + request["target"]}


async def reset(request):
    _seed()
    return _json_reply(200, {"cards": len(_cards)})


ROUTES = {
    f"GET {CARDS_PATH}": list_cards,
    f"GET {CARDS_PATH}/by-ref": by_ref,
    f"DELETE {CARDS_PATH}/by-ref": delete_by_ref,
    f"POST {CARDS_PATH}/test/reset": reset,
    f"GET {CARDS_PATH}/*": by_path,
    f"DELETE {CARDS_PATH}/*": delete_by_path,
}
