"""Listing card summaries with keyword filters and the list results (CardList, CardSummary) against the
loopback card registry."""

import pytest

from registry_support import (POLICY_UID_1, POLICY_UID_2, bare_environment, card_targets, cards,  # noqa: F401
                              data_envelope, post, registry_peer, store)
from velk import VelkError
from velk.cards import CardKind, CardRef, CardSummary

STATUS_CHOICES = "`pending`, `active`, `deprecated`, `failed`, `expired`, `deleted`"


def refusal(call, *args, **kwargs):
    with pytest.raises(VelkError) as caught:
        call(*args, **kwargs)
    return caught.value.code, caught.value.message, caught.value.details


def boundary(source):
    return "VELK_SPEC_500_INTERNAL", "Python boundary failed", {"source": source}


def test_a_page_without_filters(cards, registry_peer):
    page = cards.list()
    assert page.next_cursor is None
    first, second = page.items
    assert isinstance(first, CardSummary)
    assert (first.uid, first.kind, first.space, first.name, first.version, first.status) == (
        POLICY_UID_1, CardKind.Policy, "team", "churn-policy", "1.0.0", "active")
    assert first.kind is CardKind.Policy
    assert first.spec_hash == "sha256:8057" and first.artifact_hash is None
    assert (first.created_at, first.updated_at) == ("2025-01-02T03:04:05+00:00", "2025-01-02T03:04:05+00:00")
    # 2025-02-03T04:05:06.5+02:00 is held in UTC, its fraction written as milliseconds.
    assert (second.created_at, second.updated_at) == ("2025-02-03T02:05:06.500+00:00", "2025-02-04T00:00:00+00:00")
    assert first.card_ref == CardRef("Policy", "churn-policy", "1.0.0", space="team", uid=POLICY_UID_1)
    assert page.refs == [item.card_ref for item in page.items]
    assert page.refs[1].uid == POLICY_UID_2
    assert card_targets(registry_peer) == [("GET", "/v1/cards?include_prerelease=false")]


def test_getters_build_new_values_each_time(cards):
    page = cards.list()
    items = page.items
    assert items is not page.items and items[0] is not page.items[0]
    items.clear()
    assert len(page.items) == 2
    assert page.refs[0] is not page.refs[0]
    assert [item.uid for item in page.items] == [item.uid for item in cards.list().items]
    with pytest.raises(TypeError):
        CardSummary()


def test_timestamps_show_the_fraction_they_need(cards, registry_peer):
    store(registry_peer, data_envelope(), created_at="2026-03-01T12:00:00.000250Z",
          updated_at="2026-03-01T12:00:00.000000001Z")
    summary = cards.data.list().items[0]
    assert (summary.created_at, summary.updated_at) == (
        "2026-03-01T12:00:00.000250+00:00", "2026-03-01T12:00:00.000000001+00:00")


def test_filters_are_sent_in_their_order(cards, registry_peer):
    store(registry_peer, data_envelope(), status="pending")
    page = cards.list(kind=CardKind.Data, space="team", name="churn-data", version_range=">=1.0.0", status="Pending",
                      filter='labels.team = "risk"', include_prerelease=True, limit=2 ** 31 - 1, cursor="0")
    assert [item.status for item in page.items] == ["pending"]
    cards.data.list(space=None, name=None, limit=None, include_prerelease=None)
    assert [target for _, target in card_targets(registry_peer)] == [
        "/v1/cards?kind=Data&space=team&name=churn-data&version_range=%3E%3D1.0.0&status=pending"
        "&filter=labels.team+%3D+%22risk%22&include_prerelease=true&limit=2147483647&cursor=0",
        "/v1/cards?kind=Data&include_prerelease=false"]


def test_pages_follow_the_cursor(cards, registry_peer):
    post(registry_peer, "/v1/cards/test/many", {"count": 5, "kind": "Data", "space": "bulk"})
    seen = []
    cursor = None
    while True:
        page = cards.data.list(space="bulk", limit=2, cursor=cursor)
        seen += [item.name for item in page.items]
        assert len(page.refs) == len(page.items)
        cursor = page.next_cursor
        if cursor is None:
            break
    assert seen == [f"card-{index}" for index in range(5)]


@pytest.mark.parametrize("filters,expected", [
    ({"space": "Risk"}, ("VELK_SPEC_400_VALIDATION", "identifier must match [a-z][a-z0-9_-]{2,63}",
                         {"field": "space"})),
    ({"space": "ab"}, ("VELK_SPEC_400_VALIDATION", "identifier must match [a-z][a-z0-9_-]{2,63}",
                       {"field": "space"})),
    ({"space": "a" * 65}, ("VELK_SPEC_400_VALIDATION", "identifier must match [a-z][a-z0-9_-]{2,63}",
                           {"field": "space"})),
    ({"name": "Bad", "status": "archived"}, ("VELK_SPEC_400_VALIDATION",
                                             "identifier must match [a-z][a-z0-9_-]{2,63}", {"field": "name"})),
    ({"status": "Archived"}, ("VELK_DATA_400_VALIDATION", "unknown Card lifecycle status: unknown variant "
                              f"`archived`, expected one of {STATUS_CHOICES}", None)),
    ({"bogus": 1, "other": 2, "space": "Risk"},
     boundary("TypeError: list() got an unexpected keyword argument 'bogus'")),
    ({"limit": 2 ** 31}, boundary("OverflowError: number too large to fit in target type")),
    ({"limit": "5"}, None),
    ({"include_prerelease": 1}, None),
    ({"space": 5, "name": "Bad"}, None),
])
def test_filter_refusals_send_nothing(cards, registry_peer, filters, expected):
    code, message, details = refusal(cards.list, **filters)
    if expected is None:
        assert (code, message) == ("VELK_SPEC_500_INTERNAL", "Python boundary failed")
        assert details["source"].startswith("TypeError: ")
    else:
        assert (code, message) == expected[:2]
        assert details == expected[2] or (expected[2] is None and not details)
    assert card_targets(registry_peer) == []


def test_a_filter_that_does_not_parse_is_the_parsers_error(cards, registry_peer):
    code, message, _ = refusal(cards.list, filter="labels.team =")
    assert code.startswith("VELK_") and message
    assert card_targets(registry_peer) == []


def test_a_64_character_space_is_accepted(cards, registry_peer):
    assert cards.list(space="a" * 64).items == []


def test_the_registrys_refusal_is_raised_unchanged(cards, registry_peer):
    assert refusal(cards.list, limit=0)[0] == "VELK_REGISTRY_400_LIST_LIMIT_OUT_OF_RANGE"
