"""Artifact downloads of the platform card registry (served beside the
card_registry dialect, whose store it fills).

POST /v1/cards/test/downloads seeds one card: {"card_uid", "artifacts": [...]}
where each artifact has "relative_path" and its bytes ("data" text or
"data_hex"), and may have:
- "road": "store" (default: an absolute link to GET /store/<uid>/<path>,
  served without any credential) or "local" (the platform's own link
  "/v1/cards/download/local?card_uid=&relative_path=", which needs the
  access token);
- "get_url": the plan's link as given instead;
- "declared_sha256", "declared_size": what the plan declares instead of the
  true digest (padded base64 SHA-256) and size;
- "init_reply": the whole reply of the download-init request instead;
- "reply": members merged into the reply that serves the bytes (a fault:
  "status", "close_after", ...), "chunks_of" n with "chunk_delay" seconds:
  the body sent n bytes at a time, each after the delay, under the full
  Content-Length;
- "hold": seconds the serving request stays open before its reply.
The inventory of the card lists the true digests and sizes. Seeding clears
the counters that GET /v1/cards/test/downloads answers: "served" (byte
requests answered) and "max_in_flight" (the most byte requests open at
once)."""

import asyncio
import base64
import hashlib
import json
from urllib.parse import parse_qsl, quote, unquote, urlsplit

from dialects import card_registry

_artifacts = {}  # (card uid, relative path) -> artifact
_counters = {"in_flight": 0, "max_in_flight": 0, "served": 0}


def _bytes_of(artifact):
    if "data_hex" in artifact:
        return bytes.fromhex(artifact["data_hex"])
    return artifact.get("data", "").encode("utf-8")


def _digest(data):
    return base64.b64encode(hashlib.sha256(data).digest()).decode("ascii")


def _host(request):
    for name, value in request["headers"]:
        if name.lower() in ("host", ":authority"):
            return value
    return "127.0.0.1"


async def seed(request):
    body = json.loads(base64.b64decode(request["body_b64"]))
    uid = body["card_uid"]
    card_registry._cards[:] = [stored for stored in card_registry._cards
                               if stored["card"]["metadata"]["uid"] != uid]
    for key in [key for key in _artifacts if key[0] == uid]:
        del _artifacts[key]
    inventory = []
    for artifact in body["artifacts"]:
        data = _bytes_of(artifact)
        _artifacts[(uid, artifact["relative_path"])] = {**artifact, "bytes": data}
        inventory.append({"relative_path": artifact["relative_path"], "sha256": _digest(data),
                          "size_bytes": len(data), "content_type": None})
    card_registry._store("Policy", "team", "download-" + uid[-4:], "1.0.0", uid, {"description": "downloads"},
                         "2025-01-02T03:04:05Z", "2025-01-02T03:04:05Z", inventory)
    _counters.update(in_flight=0, max_in_flight=0, served=0)
    return card_registry._json_reply(200, {"artifacts": len(inventory)})


def offer(uid, artifact):
    """Serves an artifact stored elsewhere in the peer (a finished upload)."""
    _artifacts[(uid, artifact["relative_path"])] = artifact


async def counters(request):
    return card_registry._json_reply(200, {"served": _counters["served"],
                                           "max_in_flight": _counters["max_in_flight"]})


async def init(request):
    if not card_registry._authorized(request):
        return card_registry._unauthorized()
    body = json.loads(base64.b64decode(request["body_b64"]))
    key = (body.get("card_uid"), body.get("relative_path"))
    artifact = _artifacts.get(key)
    if artifact is None:
        return card_registry._problem(404, "VELK_REGISTRY_404_ARTIFACT_NOT_FOUND", f"no artifact {key}")
    if "init_reply" in artifact:
        return artifact["init_reply"]
    uid, path = key
    if "get_url" in artifact:
        url = artifact["get_url"]
    elif artifact.get("road") == "local":
        url = f"/v1/cards/download/local?card_uid={quote(uid)}&relative_path={quote(path)}"
    else:
        url = f"https://{_host(request)}/store/{quote(uid)}/{quote(path)}"
    data = artifact["bytes"]
    return card_registry._json_reply(200, {
        "plan": {"get_url": url, "ttl_secs": 300},
        "size_bytes": artifact.get("declared_size", len(data)),
        "sha256": artifact.get("declared_sha256", _digest(data)),
    })


async def _serve(artifact):
    _counters["in_flight"] += 1
    _counters["max_in_flight"] = max(_counters["max_in_flight"], _counters["in_flight"])
    try:
        await asyncio.sleep(artifact.get("hold", 0))
    finally:
        _counters["in_flight"] -= 1
        _counters["served"] += 1
    data = artifact["bytes"]
    reply = {"status": 200, "body_hex": data.hex()}
    if "chunks_of" in artifact:
        size = artifact["chunks_of"]
        reply = {"status": 200, "headers": [["content-length", str(len(data))]],
                 "chunks": [{"data": data[start:start + size].decode("utf-8"), "delay": artifact.get("chunk_delay", 0)}
                            for start in range(0, len(data), size)]}
    overrides = artifact.get("reply", {})
    if "body" in overrides:
        reply.pop("body_hex", None)
    reply.update(overrides)
    return reply


async def store(request):
    parts = urlsplit(request["target"]).path[len("/store/"):].split("/", 1)
    artifact = _artifacts.get((unquote(parts[0]), unquote(parts[1]) if len(parts) > 1 else ""))
    if artifact is None:
        return {"status": 404, "body": "no such object"}
    return await _serve(artifact)


async def local(request):
    if not card_registry._authorized(request):
        return card_registry._unauthorized()
    query = dict(parse_qsl(urlsplit(request["target"]).query))
    artifact = _artifacts.get((query.get("card_uid"), query.get("relative_path")))
    if artifact is None:
        return card_registry._problem(404, "VELK_REGISTRY_404_ARTIFACT_NOT_FOUND", "no such artifact")
    return await _serve(artifact)


ROUTES = {
    "POST /v1/cards/test/downloads": seed,
    "GET /v1/cards/test/downloads": counters,
    "POST /v1/cards/download/init": init,
    "GET /v1/cards/download/local": local,
    "GET /store/*": store,
}
