"""Card graphs for hydration, kept in the card registry's in-memory store
(dialects/card_registry.py), which serves them by reference, by UID and their
artifact inventories. POST /v1/cards/test/graph {"cards": [{"card": envelope,
"artifacts": [entry, ...], "payloads": [{"relative_path", "data" or "data_hex"}, ...]},
...]} adds each card to the store as an active card. Payloads are served by
the downloads dialect (dialects/card_registry_downloads.py, run beside this
one) and listed in the card's inventory after its "artifacts" entries, with
their true digest and size unless a payload gives "listed_sha256" or
"listed_size" to list instead. POST /v1/cards/test/reset restores the seed."""

import base64
import json

from dialects import card_registry, card_registry_downloads

STORED_AT = "2025-03-04T05:06:07Z"


def _inventory(uid, entry):
    inventory = list(entry.get("artifacts", []))
    for payload in entry.get("payloads", []):
        data = bytes.fromhex(payload["data_hex"]) if "data_hex" in payload else payload["data"].encode("utf-8")
        card_registry_downloads._artifacts[(uid, payload["relative_path"])] = {**payload, "bytes": data}
        inventory.append({"relative_path": payload["relative_path"],
                          "sha256": payload.get("listed_sha256", card_registry_downloads._digest(data)),
                          "size_bytes": payload.get("listed_size", len(data)),
                          "content_type": payload.get("content_type")})
    return inventory


async def add_graph(request):
    body = json.loads(base64.b64decode(request["body_b64"]))
    for entry in body["cards"]:
        uid = entry["card"]["metadata"].get("uid")
        card_registry.store_envelope(entry["card"], STORED_AT, STORED_AT, _inventory(uid, entry))
    return card_registry._json_reply(200, {"cards": len(body["cards"])})


ROUTES = {
    f"POST {card_registry.CARDS_PATH}/test/graph": add_graph,
}
