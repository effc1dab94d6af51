"""Python values handed to the record readers as buffered values: dict keys
keep their kind (a bytes key is compared byte for byte with member names,
an int key names a member by position) and bytes stay bytes."""

import pytest


@pytest.fixture(scope="module")
def probe(convert_probe):
    return convert_probe


FUNCTION = {"name": "f", "arguments": "{}"}
TOOL_CALL_TEXT = '{"id":"c1","type":"function","function":{"name":"f","arguments":"{}"}}'


@pytest.mark.parametrize(
    "value",
    [
        {"id": "c1", "type": "function", "function": FUNCTION},
        {b"id": "c1", b"type": "function", b"function": {b"name": "f", b"arguments": b"{}"}},
        {0: "c1", 1: "function", 2: {0: "f", 1: "{}"}},
        {2: FUNCTION, b"type": "function", "id": b"c1"},
    ],
)
def test_tool_call_keys_of_every_kind(probe, value):
    assert probe.read_buffered_record("tool_call", value) == TOOL_CALL_TEXT


@pytest.mark.parametrize(
    ("value", "message"),
    [
        ({"id": "c1", "type": "function", "function": {**FUNCTION, 2: "x"}},
         "invalid value: integer `2`, expected field index 0 <= i < 2"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, b"id": "x"}},
         "unknown field `id`, expected `name` or `arguments`"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, b"n\xffm": "x"}},
         "unknown field `n\ufffdm`, expected `name` or `arguments`"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, -1: "x"}},
         "invalid type: integer `-1`, expected field identifier"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, 1.5: "x"}},
         "invalid type: floating point `1.5`, expected field identifier"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, True: "x"}},
         "invalid type: boolean `true`, expected field identifier"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, None: "x"}},
         "invalid type: null, expected field identifier"),
        ({"id": "c1", "type": "function", "function": {**FUNCTION, (1, 2): "x"}},
         "invalid type: sequence, expected field identifier"),
        ({"id": "c1", "type": "function", "function": {"name": "f", "arguments": b"\xff"}},
         "invalid value: byte array, expected a string"),
        ({"id": "c1", "type": "function", "function": {"name": "f", "arguments": {"a": 1}}},
         "invalid type: map, expected a string"),
        ({b"fn": FUNCTION}, "unknown field `fn`, expected one of `id`, `type`, `function`"),
    ],
)
def test_tool_call_refusals(probe, value, message):
    assert probe.read_buffered_record("tool_call", value) == message


def test_citation_skips_keys_it_does_not_have(probe):
    citation = {0: "https://a", b"title": "A", "start_index": 0, 3: 4294967295, 9: "x", b"\xff": 1, "type": 2}
    assert (probe.read_buffered_record("url_citation", citation)
            == '{"url":"https://a","title":"A","start_index":0,"end_index":4294967295}')


@pytest.mark.parametrize(
    ("end_index", "message"),
    [
        (4294967296, "invalid value: integer `4294967296`, expected u32"),
        (-1, "invalid value: integer `-1`, expected u32"),
        (3.0, "invalid type: floating point `3.0`, expected u32"),
        (b"3", "invalid type: byte array, expected u32"),
    ],
)
def test_citation_index_range(probe, end_index, message):
    citation = {"url": "u", "title": "t", "start_index": 0, "end_index": end_index}
    assert probe.read_buffered_record("url_citation", citation) == message


def test_citation_without_title(probe):
    assert probe.read_buffered_record("url_citation", {"url": "u"}) == "missing field `title`"


def test_nesting_is_bounded_as_for_json(probe):
    value = []
    for _ in range(200):
        value = [value]
    with pytest.raises(probe.VelkError) as raised:
        probe.read_buffered_record("url_citation", {"url": value})
    assert (raised.value.code, raised.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert raised.value.details["source"] == "Python value nested deeper than 128 levels"
