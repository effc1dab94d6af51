"""The typed registry views (DataCardRegistry, ModelCardRegistry, PromptCardRegistry) against the loopback card
registry: get builds the kind's holder, the selector rules, delete, list and resolve_latest with the view's kind,
and CardEnvelope's views of an envelope."""

import json

import pytest

from registry_support import (DATA_UID, MODEL_UID, PROMPT_UID, bare_environment, card_targets, cards,  # noqa: F401
                              data_envelope, model_envelope, prompt_envelope, registry_peer, store)
from velk import VelkError
from velk.cards import CardRef, DataCardRegistry, ModelCardRegistry, PromptCardRegistry
from velk.data import DataCard, PandasInterface
from velk.model import ModelCard, SklearnInterface, TorchInterface
from velk.prompt import Prompt, PromptCard

UID_V4 = "01890a5d-ac96-474b-bcce-b302099a8101"
IDENTIFIER = "identifier must match [a-z][a-z0-9_-]{2,63}"


def refusal(call, *args, **kwargs):
    with pytest.raises(VelkError) as caught:
        call(*args, **kwargs)
    return caught.value.code, caught.value.message, caught.value.details


def validation(field, message):
    return "VELK_SPEC_400_VALIDATION", message, {"field": field}


@pytest.fixture
def stored(registry_peer):
    store(registry_peer, data_envelope(), data_envelope(version="1.1.0", uid=DATA_UID[:-1] + "2"), prompt_envelope())
    return registry_peer


def test_data_get_builds_the_holder_with_its_interface(cards, stored):
    card = cards.data.get(space="team", name="churn-data", version="1.0.0")
    assert isinstance(card, DataCard)
    assert (card.space, card.name, card.version, card.uid) == ("team", "churn-data", "1.0.0", DATA_UID)
    assert isinstance(card.interface, PandasInterface)
    latest = cards.data.get(space="team", name="churn-data")
    assert latest.version == "1.1.0"
    by_ref = cards.data.get(CardRef("Data", "churn-data", "1.0.0", space="team"))
    assert by_ref.uid == DATA_UID
    # A UID in another standard form passes the local check and is sent as written.
    assert refusal(cards.data.get, uid="{" + DATA_UID.upper() + "}", interface=PandasInterface)[0] == (
        "VELK_REGISTRY_404_CARD_NOT_FOUND")
    assert card_targets(stored) == [
        ("GET", "/v1/cards/by-ref?kind=Data&space=team&name=churn-data&version=1.0.0"),
        ("GET", "/v1/cards/Data/team/churn-data/latest"),
        ("GET", "/v1/cards/by-ref?kind=Data&space=team&name=churn-data&version=1.0.0"),
        ("GET", "/v1/cards/by-uid/Data/%7B" + DATA_UID.upper() + "%7D")]


def test_prompt_get_attaches_a_fresh_live_prompt(cards, stored):
    card = cards.prompt.get(space="team", name="greeting", version="1.0.0")
    assert isinstance(card, PromptCard) and card.uid == PROMPT_UID
    assert isinstance(card.prompt, Prompt)
    assert card.prompt is not cards.prompt.get(uid=PROMPT_UID).prompt


def test_model_get_builds_the_holder_and_checks_a_supplied_interface(cards, registry_peer):
    store(registry_peer, model_envelope())
    card = cards.model.get(uid=MODEL_UID, space="team", name="churn-model", version="1.0.0")
    assert isinstance(card, ModelCard) and isinstance(card.interface, SklearnInterface)
    assert (card.name, card.version, card.uid) == ("churn-model", "1.0.0", MODEL_UID)
    assert refusal(cards.model.get, uid=MODEL_UID, interface=TorchInterface)[:2] == (
        "VELK_MODEL_400_VALIDATION", "ModelCard hydration interface does not match persisted interface metadata")


def test_model_get_refuses_a_data_card_reference_before_sending(cards, stored):
    assert refusal(cards.model.get, CardRef("Data", "churn-data", "1.0.0", space="team")) == validation(
        "card_ref", "expected a Model CardRef, got Data")
    assert card_targets(stored) == []


@pytest.mark.parametrize("arguments,expected", [
    ({"card_ref": CardRef("Data", "abc", "1.0.0", space="team"), "uid": "bad"},
     validation("card_ref", "pass card_ref alone, without uid, space, name, or version")),
    ({"uid": UID_V4}, validation("uid", "identifier must be a UUIDv7")),
    ({"uid": DATA_UID, "space": "ab"}, validation("space", IDENTIFIER)),
    ({"uid": DATA_UID, "name": "Bad"}, validation("name", IDENTIFIER)),
    ({"uid": DATA_UID, "version": "1.x"}, None),
    ({"space": "ab", "name": "model"}, validation("space", IDENTIFIER)),
    ({"name": "churn-data"}, validation("space", "space is required when uid is not provided")),
    ({"space": "team"}, validation("name", "name is required when uid is not provided")),
    ({"space": "team", "name": "churn-data", "version": ""}, validation("version", "empty version string")),
])
def test_selector_rules_in_order(cards, stored, arguments, expected):
    for call in (cards.data.get, cards.prompt.get, cards.data.delete):
        code, message, details = refusal(call, **arguments)
        if expected is None:
            assert (code, details) == ("VELK_SPEC_400_VALIDATION", {"field": "version"}) and message
        else:
            assert (code, message, details) == expected
    assert card_targets(stored) == []


def test_keyword_options_of_get(cards, stored):
    with pytest.raises(TypeError, match=r"^get\(\) got an unexpected keyword argument 'eager'$"):
        cards.data.get(eager=True, uid=1)
    with pytest.raises(TypeError, match="^argument 'card_ref': "):
        cards.model.get("team/Model/x@1.0.0")
    with pytest.raises(TypeError) as caught:
        cards.data.get(space=1, name="churn-data")
    assert "argument" not in str(caught.value)
    with pytest.raises(TypeError, match="^argument 'uid': "):
        cards.prompt.get(uid=7)
    assert card_targets(stored) == []


def test_a_uid_reply_of_another_name_is_refused(cards, stored):
    code, message, _ = refusal(cards.data.get, uid=DATA_UID, name="other-name")
    assert (code, message) == ("VELK_REGISTRY_400_CARD_REF_UID_NOT_RESOLVABLE_HERE",
                               "the server response does not match the requested Card UID identity")


def test_a_view_of_the_wrong_kind_does_not_find_the_card(cards, stored):
    assert refusal(cards.model.get, space="team", name="churn-data", version="1.0.0")[0] == (
        "VELK_REGISTRY_404_CARD_NOT_FOUND")


def test_delete_needs_an_exact_card(cards, stored):
    assert refusal(cards.data.delete, space="team", name="churn-data") == (
        "VELK_REGISTRY_400_VERSION_REQUIRED", "an exact version is required for this operation", {})
    assert cards.data.delete(space="team", name="churn-data", version="1.0.0") is None
    assert cards.prompt.delete(uid=PROMPT_UID) is None
    assert [item.version for item in cards.list().items if item.kind.name != "Policy"] == ["1.1.0"]


def test_list_and_resolve_latest_fix_the_kind(cards, stored):
    assert [(item.name, item.version) for item in cards.data.list().items] == [
        ("churn-data", "1.0.0"), ("churn-data", "1.1.0")]
    assert [item.name for item in cards.prompt.list(space="team").items] == ["greeting"]
    assert cards.model.list().items == []
    latest = cards.data.resolve_latest(space="team", name="churn-data")
    assert latest == CardRef("Data", "churn-data", "1.1.0", space="team", uid=DATA_UID[:-1] + "2")
    assert refusal(cards.prompt.resolve_latest, space="Team", name="Bad")[2] == {"field": "space"}
    with pytest.raises(TypeError):
        cards.data.resolve_latest(space="team")
    with pytest.raises(TypeError, match="^argument 'name': "):
        cards.data.resolve_latest(space="team", name=None)


def test_views_share_one_connection_and_are_not_constructible(cards, stored):
    cards.data.list()
    cards.prompt.list()
    cards.model.list()
    assert len([r for r in stored.requests() if r["target"] == "/auth/token"]) == 1
    for cls in (DataCardRegistry, ModelCardRegistry, PromptCardRegistry):
        with pytest.raises(TypeError):
            cls()
    assert DataCardRegistry.get.__text_signature__ == "($self, card_ref=None, **kwargs)"
    assert PromptCardRegistry.get.__text_signature__ == (
        "($self, card_ref=None, *, uid=None, space=None, name=None, version=None)")
    assert ModelCardRegistry.resolve_latest.__doc__.startswith("Resolve the latest `ModelCard` reference for a name.")
    assert PromptCardRegistry.delete.__doc__.startswith(
        "Delete a registered `PromptCard` and its stored Card envelope.")


def test_the_envelope_views_of_a_fetched_card(cards, stored):
    envelope = cards.get(CardRef("Data", "churn-data", "1.0.0", space="team"))
    dumped = envelope.model_dump()
    assert list(dumped) == ["apiVersion", "kind", "metadata", "spec", "relationships"]
    assert dumped["kind"] == "Data" and dumped["metadata"] == envelope.metadata
    assert json.loads(envelope.model_dump_json()) == dumped
    assert ": " not in envelope.model_dump_json() and "\n" not in envelope.model_dump_json()
    assert envelope.spec == dumped["spec"] and envelope.relationships == dumped["relationships"]
    envelope.spec["changed"] = True
    assert "changed" not in envelope.spec
    assert envelope.card_ref.uid == DATA_UID and envelope.aliases == ()
