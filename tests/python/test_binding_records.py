"""Record-backed classes: getters generated from the record's declaration,
literal defaults, model_dump and model_dump_json, and their failures.

The boundary probe binds Shipment (a native value holding a declared record)
and Tally (a declared record bound as it is)."""

import inspect
import json
import math
import types

import pytest

FULL = {
    "name": "crate",
    "count": -(2**63),
    "serial": 2**64 - 1,
    "weight": 1.5,
    "fragile": True,
    "note": "handle with care",
    "priority": 2**63 - 1,
    "colour": "deep_blue",
    "boxes": [{"width": 1.25, "depth": 0.5, "tag": "top", "layers": [1, 2]}, {"width": 2.0, "depth": -0.25}],
    "stock": {"b": 1, "a": 2},
    "extra": {"z": [1, None, True, "ü"], "a": {"deep": 0.5}},
    "label": "fragile",
    "content": {"kind": "letter", "spec": {"text": "dear"}},
    "secret": "hidden",
    "city": "Oslo",
    "port": "Vika",
    "mode": "air",
    "flight": "SK1",
}


SHIPMENTS = {
    "full": FULL,
    "road": dict(FULL, mode="road", carrier="DHL", days=3, flight=None),
    "pickup": dict(FULL, mode="pickup", flight=None),
    "sparse": {"name": "n", "count": 0, "serial": 0, "weight": 0, "colour": "red", "label": 0,
               "content": {"kind": "parcel", "spec": {"items": 2}}, "city": "c", "mode": "pickup"},
}


@pytest.fixture
def full(boundary):
    return boundary.Shipment.from_json(json.dumps(FULL))


def _generated(cls):
    return [name for name, value in vars(cls).items() if isinstance(value, types.GetSetDescriptorType)]


def test_one_property_per_wire_field_in_writing_order(boundary):
    # The members, the flattened record's members, the flattened union's tag
    # and its variants' members (carrier once); secret is left out, note is
    # replaced by a getter of its own.
    assert _generated(boundary.Shipment) == [
        "name", "count", "serial", "weight", "fragile", "note", "priority", "colour", "boxes", "stock", "extra",
        "label", "content", "city", "port", "mode", "carrier", "days", "flight",
    ]
    assert vars(boundary.Shipment)["note"].__doc__ == "The note, empty when there is none."
    # A catch-all has no name and no property.
    assert _generated(boundary.Tally) == ["unit", "total"]


# Each property gives the Python value its member's codec writes.
FULL_PROPERTIES = [
    ("name", "crate", str),
    ("count", -(2**63), int),
    ("serial", 2**64 - 1, int),
    ("weight", 1.5, float),
    ("fragile", True, bool),
    ("note", "handle with care", str),
    ("priority", 2**63 - 1, int),
    ("colour", "deep_blue", str),
    ("boxes", [{"width": 1.25, "depth": 0.5, "tag": "top", "layers": [1, 2]}, {"width": 2.0, "depth": -0.25}], list),
    ("stock", {"a": 2, "b": 1}, dict),
    ("extra", {"z": [1, None, True, "ü"], "a": {"deep": 0.5}}, dict),
    ("label", "fragile", str),
    ("content", {"kind": "letter", "spec": {"text": "dear"}}, dict),
    ("city", "Oslo", str),
    ("port", "Vika", str),
    ("mode", "air", str),
    ("flight", "SK1", str),
    ("carrier", None, type(None)),  # an absent optional of the variant held
    ("days", None, type(None)),  # a member of a variant not held
]


@pytest.mark.parametrize("name, expected, kind", FULL_PROPERTIES, ids=[row[0] for row in FULL_PROPERTIES])
def test_property_values_for_every_member_kind(full, name, expected, kind):
    value = getattr(full, name)
    assert value == expected
    assert type(value) is kind


# The type stubs give each generated property the Python type of what its member's codec writes.
PROPERTY_TYPES = {
    "name": "str", "count": "int", "serial": "int", "weight": "float", "fragile": "bool",
    "priority": "int | None",  # an optional member is None when absent
    "colour": "Literal['red', 'deep_blue']",  # an enumeration's names
    "boxes": "list[JsonObject]",  # a nested record is its dict
    "stock": "dict[str, int]", "extra": "JsonValue",
    "label": "int | str",  # an untagged union: its variants' bodies
    "content": "JsonObject",  # a tagged union: an object
    "city": "str", "port": "str | None",  # the flattened record's members
    "mode": "Literal['road', 'air', 'pickup']",  # a flattened union's tag
    "carrier": "str | None", "days": "int | None", "flight": "str | None",  # a variant's members: None when not held
    "unit": "str", "total": "int",
}


@pytest.mark.parametrize("name", PROPERTY_TYPES)
def test_each_generated_property_is_typed_by_what_its_member_writes(boundary, name):
    owner = "Tally" if name in ("unit", "total") else "Shipment"
    assert boundary._typed_signatures()[f"velk.probe.{owner}.{name}"] == ({}, PROPERTY_TYPES[name])


def test_map_keys_come_in_the_order_the_member_writes_them(full):
    assert list(full.stock) == ["a", "b"]
    assert list(full.extra) == ["z", "a"]
    assert list(full.boxes[0]) == ["width", "depth", "tag", "layers"]


def _shipment(boundary, fields):
    """A shipment read from the fields given, None standing for a field left out."""
    return boundary.Shipment.from_json(json.dumps({key: value for key, value in fields.items() if value is not None}))


def test_properties_follow_the_variant_held(boundary):
    road = _shipment(boundary, SHIPMENTS["road"])
    assert (road.mode, road.carrier, road.days, road.flight) == ("road", "DHL", 3, None)
    pickup = _shipment(boundary, SHIPMENTS["pickup"])
    assert (pickup.mode, pickup.carrier, pickup.days, pickup.flight) == ("pickup", None, None, None)
    assert _shipment(boundary, dict(FULL, label=7)).label == 7


def test_properties_are_read_only_and_fresh(full):
    with pytest.raises(AttributeError):
        full.name = "other"
    full.stock["c"] = 3
    full.boxes.append({})
    assert full.stock == {"a": 2, "b": 1}
    assert len(full.boxes) == 2


def test_absent_members_read_as_none_and_a_replaced_getter_as_written(boundary):
    shipment = boundary.Shipment("crate")
    assert (shipment.priority, shipment.port, shipment.extra, shipment.boxes) == (None, None, None, [])
    assert shipment.note == ""
    assert boundary.Shipment("crate", note="n").note == "n"


def test_left_out_arguments_take_the_literal_defaults_of_the_signature(boundary):
    signature = inspect.signature(boundary.Shipment)
    assert str(signature) == "(name, count=1, weight=0.5, fragile=False, note=None, colour='red')"
    shipment = boundary.Shipment("crate")
    for name, parameter in list(signature.parameters.items())[1:]:
        expected = "" if name == "note" else parameter.default
        assert getattr(shipment, name) == expected
    assert shipment.recount() == 0 and shipment.count == 0
    assert str(inspect.signature(shipment.recount)) == "(count=0)"


def test_given_arguments_replace_the_defaults(boundary):
    shipment = boundary.Shipment("crate", 4, fragile=True, colour="deep_blue", weight=2)
    assert (shipment.count, shipment.weight, shipment.fragile, shipment.colour) == (4, 2.0, True, "deep_blue")
    assert shipment.recount(9) == 9 and shipment.count == 9


def _pairs(text):
    return json.loads(text, object_pairs_hook=lambda pairs: [(key, value) for key, value in pairs])


def _ordered(value):
    if isinstance(value, dict):
        return [(key, _ordered(item)) for key, item in value.items()]
    if isinstance(value, list):
        return [_ordered(item) for item in value]
    return value


@pytest.mark.parametrize("name", SHIPMENTS)
def test_model_dump_is_the_json_form_as_python_values(boundary, name):
    shipment = _shipment(boundary, SHIPMENTS[name])
    dumped = shipment.model_dump()
    # The direct way gives what the record's JSON value gives, key order included.
    assert _ordered(dumped) == _ordered(shipment.via_json_value())
    text = shipment.model_dump_json()
    assert _ordered(dumped) == _pairs(text)
    assert json.dumps(dumped, separators=(",", ":"), ensure_ascii=False) == text


def test_model_dump_of_nested_records_unions_and_enumerations(full):
    dumped = full.model_dump()
    assert list(dumped) == [
        "name", "count", "serial", "weight", "fragile", "note", "priority", "colour", "boxes", "stock", "extra",
        "label", "content", "secret", "city", "port", "mode", "flight",
    ]
    assert dumped["boxes"][0] == {"width": 1.25, "depth": 0.5, "tag": "top", "layers": [1, 2]}
    assert dumped["content"] == {"kind": "letter", "spec": {"text": "dear"}}
    assert (dumped["colour"], dumped["label"], dumped["mode"], dumped["secret"]) == ("deep_blue", "fragile", "air",
                                                                                     "hidden")


def test_absent_optionals_are_left_out_unless_written_as_null(boundary):
    dumped = boundary.Shipment("crate").model_dump()
    assert "note" not in dumped and "port" not in dumped and "boxes" not in dumped
    assert dumped["priority"] is None
    assert '"priority":null' in boundary.Shipment("crate").model_dump_json()


def test_floats_follow_the_json_forms(boundary):
    shipment = boundary.Shipment("crate", weight=math.nan)
    assert shipment.weight is None
    assert shipment.model_dump()["weight"] is None
    assert '"weight":null' in shipment.model_dump_json()
    # A single-precision member is the double of exactly its value, as in the
    # JSON value; the text writes its shortest form.
    boxed = _shipment(boundary, dict(FULL, boxes=[{"width": 1, "depth": 0.1}]))
    assert boxed.boxes[0]["depth"] == 0.10000000149011612
    assert '"depth":0.1}' in boxed.model_dump_json()


def test_a_record_bound_as_it_is(boundary):
    tally = boundary.Tally.from_json('{"unit": "kg", "total": 3, "x": [1], "y": null}')
    assert (tally.unit, tally.total) == ("kg", 3)
    assert not hasattr(tally, "x")
    assert tally.model_dump() == {"unit": "kg", "total": 3, "x": [1], "y": None}
    assert tally.model_dump_json() == '{"unit":"kg","total":3,"x":[1],"y":null}'


# Failures reach Python through the module's one translator.
FAILURES = [
    ("unknown colour", lambda b: b.Shipment("x", colour="green"), "VELK_SPEC_500_INTERNAL", "JSON conversion failed",
     {"source": "unknown variant `green`, expected `red` or `deep_blue`"}),
    ("bad JSON", lambda b: b.Shipment.from_json('{"name": 1}'), "VELK_SPEC_500_INTERNAL", "JSON conversion failed",
     {"source": "invalid type: integer `1`, expected a string at line 1 column 10"}),
    ("refused count", lambda b: b.Shipment("x").recount(-1), "VELK_SPEC_400_VALIDATION", "count must not be negative",
     {"field": "count"}),
]


@pytest.mark.parametrize("call, code, message, details", [row[1:] for row in FAILURES], ids=[row[0] for row in FAILURES])
def test_failures_are_raised_as_platform_errors(boundary, call, code, message, details):
    with pytest.raises(boundary.VelkError) as raised:
        call(boundary)
    assert type(raised.value) is boundary.VelkError
    assert (raised.value.code, raised.value.message, raised.value.details) == (code, message, details)


def test_argument_refusals_keep_the_binding_texts(boundary):
    with pytest.raises(TypeError, match=r"^argument 'count': 'str' object cannot be interpreted as an integer$"):
        boundary.Shipment("x").recount("3")
    with pytest.raises(TypeError, match=r"^argument 'fragile': 'None' is not an instance of 'bool'$"):
        boundary.Shipment("x", fragile=None)
    with pytest.raises(TypeError, match=r"^Shipment.model_dump\(\) takes no arguments \(1 given\)$"):
        boundary.Shipment("x").model_dump(1)


@pytest.mark.parametrize(
    "depth, property_reads, dump_reads",
    [(127, True, True), (128, True, False), (129, False, False)],
)
def test_stored_values_nested_too_deeply_are_refused_the_same_way_everywhere(boundary, depth, property_reads,
                                                                             dump_reads):
    # Depth counts from the outermost value written: the property is that
    # value, the dumps hold it one level down.
    shipment = boundary.Shipment.with_nested_extra(depth)
    readers = [(lambda: shipment.extra, property_reads), (shipment.model_dump, dump_reads),
               (shipment.model_dump_json, dump_reads), (shipment.via_json_value, dump_reads)]
    for read, reads in readers:
        if reads:
            read()
            continue
        with pytest.raises(boundary.VelkError) as raised:
            read()
        assert (raised.value.code, raised.value.message) == ("VELK_SPEC_400_VALIDATION",
                                                             "JSON value nested deeper than 128 levels")


def test_generated_getters_take_the_shared_borrow(boundary):
    shipment = boundary.Shipment("crate")
    for read in (lambda: shipment.name, shipment.model_dump, shipment.model_dump_json):
        with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
            shipment.while_changing(read)
    assert shipment.name == "crate"


@pytest.mark.parametrize(
    "create, message",
    [
        ("misdeclared_class", "the record of `Misdeclared` has no field `weight` to leave out"),
        # One getter may replace a generated one; a second of the same name is a mistake.
        ("twice_class", "the property `Twice.unit` is defined twice"),
    ],
)
def test_faults_of_a_class_declaration_are_panics_when_it_is_created(boundary, create, message):
    with pytest.raises(BaseException) as raised:
        getattr(boundary, create)()
    assert type(raised.value).__name__ == "NativePanic"
    assert str(raised.value) == message
