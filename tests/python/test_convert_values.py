"""Python values to JSON values and back."""

import enum
import json
import math

import numpy
import pydantic
import pytest


@pytest.fixture(scope="module")
def probe(convert_probe):
    return convert_probe

# The nesting limit shared by every reader, writer and conversion of values.
DEPTH_LIMIT = 128


class Level(enum.IntEnum):
    HIGH = 7


class Point(pydantic.BaseModel):
    x: int
    tags: list[str]


class Plain:
    def __str__(self):
        return "plain object"


class DumpFails:
    def model_dump(self):
        raise RuntimeError("no dump")

    def __str__(self):
        return "fallback text"


class StrFails:
    def __str__(self):
        raise ValueError("no text")


class DumpsToSelf:
    def model_dump(self):
        return self


def _json(probe, value):
    return json.loads(probe.to_json(value))


@pytest.mark.parametrize(
    ("value", "expected_text"),
    [
        (None, "null"),
        (True, "true"),
        (False, "false"),
        (0, "0"),
        (2**63 - 1, "9223372036854775807"),
        (-(2**63), "-9223372036854775808"),
        (Level.HIGH, "7"),
        (1.5, "1.5"),
        (2.0, "2.0"),
        (math.nan, "null"),
        (math.inf, "null"),
        (-math.inf, "null"),
        (numpy.float64(0.25), "0.25"),
        (numpy.int64(5), '"5"'),
        ("tëxt", '"tëxt"'),
        (b"AB", "[65,66]"),
        (b"", "[]"),
        (bytearray(b"A"), '"bytearray(b\'A\')"'),
        ([1, "a", None], '[1,"a",null]'),
        ((1, (2, 3)), "[1,[2,3]]"),
        ({"b": 1, "a": [True]}, '{"b":1,"a":[true]}'),
        ({1: "int key", None: "none key"}, '{"1":"int key","None":"none key"}'),
        ({1: "first", "1": "second", "z": 0}, '{"1":"second","z":0}'),
        (Point(x=3, tags=["a"]), '{"x":3,"tags":["a"]}'),
        (Plain(), '"plain object"'),
        (DumpFails(), '"fallback text"'),
    ],
)
def test_python_values_become_json(probe, value, expected_text):
    assert probe.to_json(value) == expected_text


@pytest.mark.parametrize(
    ("value", "error", "text"),
    [
        (2**63, OverflowError, None),
        ([1, {"a": -(2**63) - 1}], OverflowError, None),
        ("\ud800", UnicodeEncodeError, None),
        (StrFails(), ValueError, "no text"),
    ],
)
def test_conversion_failures_are_the_interpreters_errors(probe, value, error, text):
    with pytest.raises(error) as raised:
        probe.to_json(value)
    if text is not None:
        assert str(raised.value) == text


def _nested_list(depth):
    value = []
    for _ in range(depth - 1):
        value = [value]
    return value


def _conversion_limit(probe, value):
    with pytest.raises(probe.VelkError) as raised:
        probe.to_json(value)
    assert (raised.value.code, raised.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    return raised.value.details["source"]


def test_nesting_up_to_the_limit_converts(probe):
    assert probe.to_json(_nested_list(DEPTH_LIMIT)) == "[" * DEPTH_LIMIT + "]" * DEPTH_LIMIT


@pytest.mark.parametrize(
    "make",
    [
        lambda: _nested_list(DEPTH_LIMIT + 1),
        lambda: _nested_list(200_000),
        lambda: {"deep": _nested_list(DEPTH_LIMIT)},
    ],
)
def test_deeper_values_are_refused_without_exhausting_the_stack(probe, make):
    assert _conversion_limit(probe, make()) == f"Python value nested deeper than {DEPTH_LIMIT} levels"


def _list_cycle():
    items = [1]
    items.append(items)
    return items


def _dict_cycle():
    mapping = {"a": {}}
    mapping["a"]["back"] = mapping
    return mapping


def _tuple_through_list():
    inner = []
    outer = (inner,)
    inner.append(outer)
    return outer


@pytest.mark.parametrize("make", [_list_cycle, _dict_cycle, _tuple_through_list, DumpsToSelf])
def test_reference_cycles_are_refused(probe, make):
    assert _conversion_limit(probe, make()) == "Python value contains a reference cycle"


def test_shared_but_acyclic_values_convert(probe):
    shared = [1, 2]
    assert _json(probe, {"a": shared, "b": shared, "c": [shared, shared]}) == {
        "a": [1, 2],
        "b": [1, 2],
        "c": [[1, 2], [1, 2]],
    }


def test_dict_changing_size_while_walked_is_an_internal_fault(probe):
    mapping = {}

    class Grows:
        def model_dump(self):
            mapping["added"] = 1
            return 0

    mapping["first"] = Grows()
    mapping["second"] = 2
    with pytest.raises(BaseException) as raised:
        probe.to_json(mapping)
    assert type(raised.value).__name__ == "NativePanic"
    assert "changed size" in str(raised.value)


def test_dict_to_json_map_keeps_the_dicts_order(probe):
    assert probe.dict_to_json({"z": 1, "a": 2, 3: None}) == '{"z":1,"a":2,"3":null}'


@pytest.mark.parametrize(
    ("text", "expected"),
    [
        ("null", None),
        ("true", True),
        ("18446744073709551615", 2**64 - 1),
        ("-9223372036854775808", -(2**63)),
        ("2.5", 2.5),
        ('"ü"', "ü"),
        ('[1, [2, {"k": null}]]', [1, [2, {"k": None}]]),
    ],
)
def test_json_values_become_python(probe, text, expected):
    value = probe.from_json(text)
    assert value == expected
    assert type(value) is type(expected)


def test_objects_keep_member_order_both_ways(probe):
    text = '{"z":1,"a":{"y":2,"b":3},"m":[]}'
    value = probe.from_json(text)
    assert list(value) == ["z", "a", "m"] and list(value["a"]) == ["y", "b"]
    assert probe.to_json(value) == text


def test_unsigned_values_beyond_the_signed_range_do_not_convert_back(probe):
    value = probe.from_json("18446744073709551615")
    with pytest.raises(OverflowError):
        probe.to_json(value)


def test_round_trip_preserves_types(probe):
    value = {"n": None, "b": False, "i": -4, "f": 0.5, "s": "x", "l": [1, "2"]}
    back = probe.round_trip(value)
    assert back == value
    assert [type(item) for item in back.values()] == [type(item) for item in value.values()]


def test_deep_native_values_are_refused_on_the_way_to_python(probe):
    assert probe.nested_json_list(DEPTH_LIMIT) == _nested_list(DEPTH_LIMIT)
    with pytest.raises(probe.VelkError) as raised:
        probe.nested_json_list(DEPTH_LIMIT + 1)
    assert raised.value.details == {"source": f"JSON value nested deeper than {DEPTH_LIMIT} levels"}


@pytest.fixture
def fake_modules(tmp_path, monkeypatch):
    (tmp_path / "velk_fake_plain.py").write_text("")
    (tmp_path / "velk_fake_versioned.py").write_text('__version__ = "1.2.3"\n')
    (tmp_path / "velk_fake_number.py").write_text("__version__ = (1, 2)\n")
    (tmp_path / "velk_fake_broken.py").write_text('raise ImportError("broken on import")\n')
    monkeypatch.syspath_prepend(str(tmp_path))


@pytest.mark.parametrize(
    ("name", "expected"),
    [
        ("velk_fake_versioned", "1.2.3"),
        ("velk_fake_missing", None),
        ("velk_fake_plain", None),
        ("velk_fake_number", None),
        ("pydantic", pydantic.VERSION),
    ],
)
def test_package_version(probe, fake_modules, name, expected):
    assert probe.package_version(name) == expected


def test_package_version_reports_other_import_failures(probe, fake_modules):
    with pytest.raises(ImportError, match="broken on import") as raised:
        probe.package_version("velk_fake_broken")
    assert type(raised.value) is ImportError


def test_records_reach_python_through_their_json_form(probe):
    value = probe.connection_record("db", None, 5432)
    assert value == {"name": "db", "port": 5432, "tags": ["a", "b"]}
    assert list(value) == ["name", "port", "tags"]
    assert list(probe.connection_record("db", "primary", 1)) == ["name", "note", "port", "tags"]
