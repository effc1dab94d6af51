"""Test cards for the in-memory card registry (card_registry.py), served beside it
(`--dialect platform_auth+card_registry+card_registry_fixtures`). POST /v1/cards/test/cards
{"cards": [{"card": envelope, "created_at", "updated_at", "status"?, "artifacts"?}, ...]}
stores whole envelopes as given (status "active" unless named). POST /v1/cards/test/many
{"count", "kind", "space"} stores that many cards named "card-<n>" at version 1.0.0, each
with its own UUIDv7, for listings of many pages. Both answer {"cards": <cards stored>}."""

import json
from base64 import b64decode

from dialects import card_registry


def _body(request):
    return json.loads(b64decode(request["body_b64"]))


async def store_cards(request):
    for stored in _body(request)["cards"]:
        card_registry._cards.append({"card": stored["card"], "created_at": stored["created_at"],
                                     "updated_at": stored["updated_at"], "status": stored.get("status", "active"),
                                     "artifacts": stored.get("artifacts", [])})
    return card_registry._json_reply(200, {"cards": len(card_registry._cards)})


async def store_many(request):
    wanted = _body(request)
    for index in range(wanted["count"]):
        uid = f"01890a5d-ac96-7{index // 65536:03x}-8{index % 65536 // 4096:03x}-{index:012x}"
        card_registry._store(wanted["kind"], wanted["space"], f"card-{index}", "1.0.0", uid, {},
                             "2026-03-01T12:00:00Z", "2026-03-01T12:00:00.250Z")
    return card_registry._json_reply(200, {"cards": len(card_registry._cards)})


ROUTES = {
    f"POST {card_registry.CARDS_PATH}/test/cards": store_cards,
    f"POST {card_registry.CARDS_PATH}/test/many": store_many,
}
