"""The Python types the binding layer gives the type stubs (`_typed_signatures()`): worked out from the native
parameter and result types, or read from the text signature where those leave the type open."""

import inspect

import pytest

COUNTER = "velk.probe.Counter"

# Qualified name: the type of each parameter, and of the result (None where the binding does not tell it).
CASES = {
    "_velk_binding_probe.echo": ({"text": "str", "count": "int"}, "str"),
    "_velk_binding_probe.join_texts": ({"items": "Sequence[str]", "separator": "str"}, "str"),
    "_velk_binding_probe.literal_defaults": (
        {"zero": "int", "lowest": "int", "highest": "int", "ratio": "float", "small": "float", "whole": "float",
         "on": "bool", "off": "bool", "quoted": "str", "escaped": "str", "maybe": "int | None",
         "nothing": "str | None"}, None),
    "_velk_binding_probe.collect": ({"a": None, "args": None, "flag": "bool", "kwargs": None}, None),
    "_velk_binding_probe.panic": ({"message": "str"}, "None"),
    "_velk_binding_probe.make_token": ({"name": "str"}, "velk.probe.Token"),
    "_velk_binding_probe.counters": ({"count": "int"}, f"list[{COUNTER}]"),
    "_velk_binding_probe.annotated": (
        {"row": "JsonObject", "items": "int", "callback": "Callable[[int], str] | None", "extra": "str"},
        "dict[str, int]"),
    "extras.ping": ({}, "str"),
    f"{COUNTER}.__new__": ({"start": "int", "step": "int"}, COUNTER),
    f"{COUNTER}.add": ({"amount": "int | None"}, "int"),
    f"{COUNTER}.merge": ({"other": COUNTER, "extra": f"{COUNTER} | None"}, "None"),
    f"{COUNTER}.visit": ({"callback": None}, None),
    f"{COUNTER}.from_text": ({"text": "str"}, COUNTER),
    f"{COUNTER}.value": ({}, "int"),
    f"{COUNTER}.__getitem__": ({"key": "int"}, "int"),  # a slot: the key's and the item's native types
    "velk.probe.Token.name": ({}, "str"),
}


@pytest.mark.parametrize("name", CASES)
def test_each_type_follows_the_native_type_or_the_text_signature(probe, name):
    assert probe._typed_signatures()[name] == CASES[name]


def test_parameters_are_given_in_the_order_of_the_signature(probe):
    parameters, _ = probe._typed_signatures()["_velk_binding_probe.literal_defaults"]
    assert list(parameters) == list(inspect.signature(probe.literal_defaults).parameters)


def test_the_runtime_signature_leaves_the_written_types_out(probe):
    assert probe.annotated.__text_signature__ == "(row, *items, callback=None, **extra)"
    assert probe.annotated.__doc__ == "Returns the row."
    assert str(inspect.signature(probe.annotated)) == "(row, *items, callback=None, **extra)"
    assert probe.annotated({"a": 1}, 2, 3, x="y") == {"a": 1}
