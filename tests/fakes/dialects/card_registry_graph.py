"""Card graphs for hydration, kept in the card registry's in-memory store
(dialects/card_registry.py), which serves them by reference, by UID and their
artifact inventories. POST /v1/cards/test/graph {"cards": [{"card": envelope,
"artifacts": [entry, ...]}, ...]} adds each card to the store as an active
card; POST /v1/cards/test/reset restores the seed."""

import base64
import json

from dialects import card_registry

STORED_AT = "2025-03-04T05:06:07Z"


async def add_graph(request):
    body = json.loads(base64.b64decode(request["body_b64"]))
    for entry in body["cards"]:
        card_registry.store_envelope(entry["card"], STORED_AT, STORED_AT, entry.get("artifacts", []))
    return {"status": 200, "headers": [["content-type", "application/json"]],
            "body": json.dumps({"cards": len(body["cards"])})}


ROUTES = {
    f"POST {card_registry.CARDS_PATH}/test/graph": add_graph,
}
