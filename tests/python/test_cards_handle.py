"""velk.cards.Cards against the loopback card registry: the lazy and eager connection, get as a CardEnvelope,
listing, latest-version resolution and delete, and the refusals as their error classes."""

import threading

import pytest

from registry_support import (POLICY_UID_1, POLICY_UID_2, bare_environment, card_targets, cards,  # noqa: F401
                              registry_peer)
from velk import VelkError
from velk.cards import CardKind, CardList, CardRef, Cards, DataCardRegistry
from velk.client import VelkClient
from velk.state import CardEnvelope

API_KEY = "velk_ak_test-key"


def refusal(call, *args, **kwargs):
    with pytest.raises(VelkError) as caught:
        call(*args, **kwargs)
    return caught.value.code, caught.value.message, caught.value.details


def token_requests(peer):
    return [request for request in peer.requests() if request["target"] == "/auth/token"]


def policy_ref(version="1.2.0", uid=None, space="team"):
    return CardRef("Policy", "churn-policy", version, space=space, uid=uid)


def test_the_handle_connects_once_on_its_first_operation(cards, registry_peer):
    data_view = cards.data
    assert isinstance(data_view, DataCardRegistry) and cards.data is not data_view
    assert registry_peer.requests() == []
    assert cards.resolve_latest("Policy", "team", "churn-policy") == policy_ref(uid=POLICY_UID_2)
    data_view.list()
    cards.model.list()
    assert len(token_requests(registry_peer)) == 1
    assert card_targets(registry_peer) == [
        ("GET", "/v1/cards/Policy/team/churn-policy/latest"),
        ("GET", "/v1/cards?kind=Data&include_prerelease=false"),
        ("GET", "/v1/cards?kind=Model&include_prerelease=false")]


def test_without_configuration_the_first_operation_fails_and_a_later_one_connects(
        bare_environment, registry_peer, monkeypatch):
    cards = Cards()
    code, _, _ = refusal(cards.list)
    assert code.startswith("VELK_")
    assert registry_peer.requests() == []
    monkeypatch.setenv("VELK_SERVER_URL", registry_peer.origin)
    monkeypatch.setenv("VELK_API_KEY", API_KEY)
    assert [summary.version for summary in cards.list().items] == ["1.0.0", "1.2.0"]


def test_connect_fails_at_once_without_configuration(bare_environment):
    with pytest.raises(VelkError):
        Cards.connect()


def test_connect_exchanges_the_credential_before_returning(bare_environment, registry_peer):
    connected = Cards.connect(VelkClient(server_url=registry_peer.origin, credential=API_KEY))
    assert type(connected) is Cards
    assert len(token_requests(registry_peer)) == 1
    assert card_targets(registry_peer) == []


def test_concurrent_first_operations_make_one_connection(cards, registry_peer):
    results = []
    threads = [threading.Thread(target=lambda: results.append(len(cards.list().items))) for _ in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    assert results == [2] * 6
    assert len(token_requests(registry_peer)) == 1


def test_get_returns_the_envelope_with_the_servers_uid(cards, registry_peer):
    envelope = cards.get(policy_ref())
    assert isinstance(envelope, CardEnvelope)
    assert envelope.card_ref == policy_ref(uid=POLICY_UID_2)
    assert envelope.aliases == ()
    assert envelope.kind is CardKind.Policy
    assert envelope.spec == {"description": "second"}
    assert envelope.status is None
    assert envelope.metadata["uid"] == POLICY_UID_2
    assert card_targets(registry_peer)[-1] == (
        "GET", "/v1/cards/by-ref?kind=Policy&space=team&name=churn-policy&version=1.2.0")


def test_get_refusals(cards, registry_peer):
    with pytest.raises(TypeError, match="^argument 'card_ref': "):
        cards.get("team/Policy/churn-policy@1.2.0")
    assert registry_peer.requests() == []
    assert refusal(cards.get, policy_ref(version="9.9.9"))[0] == "VELK_REGISTRY_404_CARD_NOT_FOUND"
    assert refusal(cards.get, policy_ref(uid=POLICY_UID_1))[:2] == (
        "VELK_REGISTRY_400_CARD_REF_UID_NOT_RESOLVABLE_HERE",
        "the server response does not match the requested Card UID identity")


def test_delete_removes_the_exact_card_and_returns_none(cards, registry_peer):
    assert cards.delete(policy_ref(version="1.0.0")) is None
    assert card_targets(registry_peer)[-1] == (
        "DELETE", "/v1/cards/by-ref?kind=Policy&space=team&name=churn-policy&version=1.0.0")
    assert [summary.version for summary in cards.list().items] == ["1.2.0"]
    assert refusal(cards.delete, policy_ref(version="1.0.0"))[0] == "VELK_REGISTRY_404_CARD_NOT_FOUND"


def test_list_takes_a_kind_or_its_name(cards, registry_peer):
    assert isinstance(cards.list(kind=CardKind.Policy), CardList)
    cards.list(kind="Policy")
    cards.list(kind="External")
    cards.list(kind=None)
    assert card_targets(registry_peer) == [
        ("GET", "/v1/cards?kind=Policy&include_prerelease=false"),
        ("GET", "/v1/cards?kind=Policy&include_prerelease=false"),
        ("GET", "/v1/cards?kind=External&include_prerelease=false"),
        ("GET", "/v1/cards?include_prerelease=false")]


def test_a_bad_kind_fails_before_connecting_in_list_and_after_in_resolve_latest(bare_environment):
    cards = Cards()
    assert refusal(cards.list, kind="model") == (
        "VELK_SPEC_400_VALIDATION", "unknown card kind: model", {"field": "kind"})
    assert refusal(cards.list, kind=3) == (
        "VELK_SPEC_400_VALIDATION", "kind must be a CardKind or kind name", {"field": "kind"})
    code, message, _ = refusal(cards.resolve_latest, "model", "team", "churn")
    assert message != "unknown card kind: model" and code.startswith("VELK_")


def test_resolve_latest_refusals(cards, registry_peer):
    assert refusal(cards.resolve_latest, "model", "team", "churn") == (
        "VELK_SPEC_400_VALIDATION", "unknown card kind: model", {"field": "kind"})
    assert refusal(cards.resolve_latest, "Policy", "Risk", "ab") == (
        "VELK_SPEC_400_VALIDATION", "identifier must match [a-z][a-z0-9_-]{2,63}", {"field": "space"})
    assert refusal(cards.resolve_latest, "Policy", "team", "ab")[2] == {"field": "name"}
    with pytest.raises(TypeError, match="^argument 'space': "):
        cards.resolve_latest("Policy", 1, "churn")
    assert card_targets(registry_peer) == []
    assert refusal(cards.resolve_latest, CardKind.Model, "team", "absent")[0] == "VELK_REGISTRY_404_CARD_NOT_FOUND"


def test_the_class_is_documented_and_not_extended():
    assert Cards.__text_signature__ == "(client=None)"
    assert Cards.__doc__.startswith("Tenant-scoped client for registered Velk Cards.")
    assert Cards.connect.__doc__.startswith("Connect a tenant-scoped Card client acting as `client` now.")
    assert Cards.get.__text_signature__ == "($self, card_ref)"
    assert Cards.list.__text_signature__ == "($self, *, kind=None, **kwargs)"
    assert Cards.resolve_latest.__doc__.startswith(
        "Resolve the latest Active version of one named Card to an exact reference.")
    assert Cards.delete.__doc__.startswith("Delete one registered Card, of any kind, by exact reference.")
    assert Cards.__module__ == "velk.cards" and CardEnvelope.__module__ == "velk.state"
    assert CardEnvelope.spec.__doc__ == "Return owned JSON-compatible Card spec from the retained envelope."
    with pytest.raises(TypeError):
        CardEnvelope()
