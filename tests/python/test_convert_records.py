"""Loosely typed Python records and arguments in their fixed native forms."""

import collections
import dataclasses
import json
import math
import types

import pydantic
import pytest


@pytest.fixture(scope="module")
def probe(convert_probe):
    return convert_probe


class Context(pydantic.BaseModel):
    label: str
    score: float


class MappingModel(pydantic.BaseModel, collections.abc.Mapping):
    """A model that also is a mapping: the model's own JSON wins."""

    def __getitem__(self, key):
        return 1

    def __iter__(self):
        return iter(["a"])

    def __len__(self):
        return 1

    def model_dump_json(self):
        return "{}"


@dataclasses.dataclass
class Pair:
    x: int
    y: str


class ReadOnlyMapping(collections.abc.Mapping):
    def __init__(self, data):
        self._data = data

    def __getitem__(self, key):
        return self._data[key]

    def __iter__(self):
        return iter(self._data)

    def __len__(self):
        return len(self._data)


class DumpRaises:
    def model_dump_json(self):
        raise ValueError("cannot dump")


class DumpNotText:
    def model_dump_json(self):
        return 7


class DumpNotCallable:
    model_dump_json = "not callable"


class BadRepr:
    def __repr__(self):
        raise RuntimeError("no repr")

    def __hash__(self):
        return 1


def _field_error(probe, call):
    with pytest.raises(probe.VelkError) as raised:
        call()
    assert type(raised.value) is probe.VelkError
    code, message, details = raised.value.code, raised.value.message, raised.value.details
    assert code == "VELK_SPEC_400_VALIDATION"
    assert message == f"{details['field']} is invalid: {details['reason']}"
    assert list(details) == ["field", "reason"]
    return message


@pytest.mark.parametrize(
    ("value", "expected"),
    [
        ({"a": 1}, json.dumps({"a": 1})),
        ({"a": [1, {"b": None}], "c": "ü"}, json.dumps({"a": [1, {"b": None}], "c": "ü"})),
        (Pair(x=1, y="s"), json.dumps({"x": 1, "y": "s"})),
        (Context(label="l", score=0.5), Context(label="l", score=0.5).model_dump_json()),
        (MappingModel(), "{}"),
        (collections.OrderedDict([("z", 1), ("a", 2)]), '{"z": 1, "a": 2}'),
    ],
)
def test_records_become_json_text(probe, value, expected):
    assert probe.object_to_json("context", value) == expected


@pytest.mark.parametrize(
    ("value", "message"),
    [
        (Pair, "context is invalid: expected a mapping, dataclass instance, or Pydantic model"),
        ([("a", 1)], "context is invalid: expected a mapping, dataclass instance, or Pydantic model"),
        ("text", "context is invalid: expected a mapping, dataclass instance, or Pydantic model"),
        (DumpNotCallable(), "context is invalid: expected a mapping, dataclass instance, or Pydantic model"),
        ({1: "a"}, "context is invalid: mapping key 1 is not a str"),
        ({"a": 1, (1, "b"): 2}, "context is invalid: mapping key (1, 'b') is not a str"),
        ({BadRepr(): 1}, "context is invalid: mapping key <unrepresentable> is not a str"),
        ({"a": math.nan}, "context is invalid: ValueError: Out of range float values are not JSON compliant"),
        ({"a": {1, 2}}, "context is invalid: TypeError: Object of type set is not JSON serializable"),
        (DumpRaises(), "context is invalid: ValueError: cannot dump"),
        (DumpNotText(), "context is invalid: TypeError: 'int' object is not an instance of 'str'"),
        # A mapping that is not a dict passes the checks; json.dumps refuses it.
        (ReadOnlyMapping({"k": 2}), "context is invalid: TypeError: Object of type ReadOnlyMapping is not JSON serializable"),
        (types.MappingProxyType({"k": 2}), "context is invalid: TypeError: Object of type mappingproxy is not JSON serializable"),
        (ReadOnlyMapping({1: 2}), "context is invalid: mapping key 1 is not a str"),
    ],
)
def test_record_refusals(probe, value, message):
    assert _field_error(probe, lambda: probe.object_to_json("context", value)) == message


def test_only_top_level_keys_are_checked_before_serialising(probe):
    # json.dumps writes nested int keys as texts.
    assert probe.object_to_json("context", {"a": {1: "x"}}) == '{"a": {"1": "x"}}'


def test_media_descriptors(probe):
    items = [{"kind": "image"}, Pair(x=2, y="t"), Context(label="m", score=1.0)]
    expected = "[" + ",".join(
        [json.dumps({"kind": "image"}), json.dumps({"x": 2, "y": "t"}), items[2].model_dump_json()]
    ) + "]"
    assert probe.media_descriptors("media", items) == expected
    assert probe.media_descriptors("media", []) == "[]"


@pytest.mark.parametrize(
    ("value", "message"),
    [
        (({"kind": "image"},), "media is invalid: expected a list of media descriptors"),
        ({"kind": "image"}, "media is invalid: expected a list of media descriptors"),
        ([{"kind": "image"}, {2: "x"}], "media is invalid: mapping key 2 is not a str"),
    ],
)
def test_media_descriptor_refusals(probe, value, message):
    assert _field_error(probe, lambda: probe.media_descriptors("media", value)) == message


def test_sql_params_keep_each_scalar_type(probe):
    class Text(str):
        def __str__(self):
            return "converted"

    values = probe.sql_params([None, True, 3, 2.5, "x", Text("raw"), False, -(2**63)])
    assert values == [None, True, 3, 2.5, "x", "converted", False, -(2**63)]
    assert [type(value) for value in values] == [type(None), bool, int, float, str, str, bool, int]
    assert probe.sql_params() is None
    assert probe.sql_params(None) is None
    assert probe.sql_params(()) == []
    assert probe.sql_params(range(3)) == [0, 1, 2]


@pytest.mark.parametrize(
    ("params", "message"),
    [
        ([2**70], None),
        ([1, b"bytes"], "params[1] is invalid: must be None, bool, int, float, or str"),
        ([[1]], "params[0] is invalid: must be None, bool, int, float, or str"),
    ],
)
def test_sql_param_refusals(probe, params, message):
    text = _field_error(probe, lambda: probe.sql_params(params))
    if message is None:
        assert text.startswith("params[0] is invalid: OverflowError: ")
    else:
        assert text == message


@pytest.mark.parametrize(
    ("params", "message"),
    [
        ("abc", "argument 'params': Can't extract `str` to `Vec`"),
        ({"a": 1}, "argument 'params': 'dict' object is not an instance of 'Sequence'"),
        (5, "argument 'params': 'int' object is not an instance of 'Sequence'"),
    ],
)
def test_params_that_are_not_a_sequence(probe, params, message):
    with pytest.raises(TypeError) as raised:
        probe.sql_params(params)
    assert str(raised.value) == message


def test_text_keyed_items(probe):
    assert probe.text_keyed_items({"a": 1, "b": [2]}.items()) == [("a", 1), ("b", [2])]
    assert probe.text_keyed_items({}.items()) == []


def _failing_iteration():
    yield ("a", 1)
    raise KeyError("gone")


@pytest.mark.parametrize(
    ("items", "error", "message"),
    [
        ([["a", 1]], TypeError, "'list' object is not an instance of 'tuple'"),
        ([(1, "a")], TypeError, "'int' object is not an instance of 'str'"),
        ([(None, "a")], TypeError, "'None' is not an instance of 'str'"),
        ([()], IndexError, "tuple index out of range"),
        ([("a",)], IndexError, "tuple index out of range"),
        (_failing_iteration(), KeyError, "'gone'"),
    ],
)
def test_text_keyed_item_refusals(probe, items, error, message):
    with pytest.raises(error) as raised:
        probe.text_keyed_items(items)
    assert str(raised.value) == message


@pytest.mark.parametrize(
    ("text", "expected"),
    [
        ("true", True),
        ("True", True),
        ("TRUE", True),
        ("false", False),
        ("False", False),
        ("FALSE", False),
        ("tRUE", None),
        (" true", None),
        ("true ", None),
        ("1", None),
        ("yes", None),
        ("", None),
    ],
)
def test_parse_bool_text(probe, text, expected):
    assert probe.parse_bool(text) is expected


class Recorder:
    def current(self):
        return "current"


def test_call_wrappers_make_their_named_calls(probe):
    assert probe.call_wrapper("dumps", json, {"a": [1]}, {"separators": (",", ":")}) == '{"a":[1]}'
    with pytest.raises(ValueError, match="Out of range float values"):
        probe.call_wrapper("dumps", json, math.inf, {"allow_nan": False})
    assert probe.call_wrapper("one_argument", dataclasses, "is_dataclass", Pair(1, "y")) is True

    recorder = Recorder()
    assert probe.call_wrapper("method", recorder, "current") == "current"
    with pytest.raises(AttributeError):
        probe.call_wrapper("method", recorder, "absent")
