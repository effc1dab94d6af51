"""Dim, FieldSpec and DataSchema of velk.data: the typed shape dimension, one
schema field with its name rule and shape forms, and the ordered schema."""

import numpy as np
import pytest

from velk._velk import VelkError
from velk.data import DataSchema, Dim, FieldSpec

IDENTIFIER_RULE = "identifier must match [a-z][a-z0-9_-]{2,63}"


# --- Dim ---------------------------------------------------------------------


@pytest.mark.parametrize(
    "dim, kind, length, name, text",
    [
        (Dim.fixed(3), "Fixed", 3, None, "Dim.fixed(3)"),
        (Dim.fixed(0), "Fixed", 0, None, "Dim.fixed(0)"),
        (Dim.fixed(-1), "Fixed", -1, None, "Dim.fixed(-1)"),
        (Dim.fixed(True), "Fixed", 1, None, "Dim.fixed(1)"),
        (Dim.fixed(-(2**63)), "Fixed", -(2**63), None, f"Dim.fixed({-(2**63)})"),
        (Dim.dynamic(), "Dynamic", None, None, "Dim.dynamic()"),
        (Dim.dynamic(None), "Dynamic", None, None, "Dim.dynamic()"),
        (Dim.dynamic("batch"), "Dynamic", None, "batch", 'Dim.dynamic("batch")'),
        (Dim.dynamic(""), "Dynamic", None, "", 'Dim.dynamic("")'),
        (Dim.dynamic('a"b'), "Dynamic", None, 'a"b', 'Dim.dynamic("a\\"b")'),
        (Dim.dynamic("a\tb\n"), "Dynamic", None, "a\tb\n", 'Dim.dynamic("a\\tb\\n")'),
    ],
)
def test_dim_values_and_text_form(dim, kind, length, name, text):
    assert (dim.kind, dim.length, dim.name) == (kind, length, name)
    assert repr(dim) == text and str(dim) == text


def test_dim_refusals():
    with pytest.raises(TypeError, match="argument 'length'"):
        Dim.fixed(3.0)
    with pytest.raises(OverflowError):
        Dim.fixed(2**63)
    with pytest.raises(TypeError, match="argument 'name'"):
        Dim.dynamic(5)
    with pytest.raises(TypeError):
        Dim()
    with pytest.raises(TypeError):
        Dim.fixed()
    with pytest.raises(TypeError):
        type("Sub", (Dim,), {})


def test_dim_equality_is_by_value_and_has_no_order_or_hash():
    assert Dim.fixed(3) == Dim.fixed(3)
    assert Dim.fixed(3) != Dim.fixed(4)
    assert Dim.fixed(3) != Dim.dynamic("3")
    assert Dim.dynamic("batch") == Dim.dynamic("batch")
    assert Dim.dynamic() == Dim.dynamic(None)
    assert Dim.dynamic("") != Dim.dynamic()
    assert (Dim.fixed(3) == 3) is False and (Dim.fixed(3) != 3) is True
    with pytest.raises(TypeError):
        Dim.fixed(1) < Dim.fixed(2)
    with pytest.raises(TypeError):
        hash(Dim.fixed(1))


def test_dim_docstrings():
    assert Dim.fixed.__text_signature__ == "(length)"
    assert Dim.fixed.__doc__ == "Declare a fixed, known dimension length."
    assert Dim.dynamic.__text_signature__ == "(name=None)"
    assert Dim.dynamic.__doc__.endswith('Declare a dynamic dimension, optionally named such as `"batch"`.')
    assert Dim.kind.__doc__ == 'Return `"Fixed"` or `"Dynamic"`.'
    assert "`Dim.fixed(3)`,\n`Dim.dynamic" in Dim.__doc__


# --- FieldSpec ---------------------------------------------------------------


@pytest.mark.parametrize("name", ["x", "id", "a-b", "a_1", "a" * 64])
def test_field_names_accepted(name):
    assert FieldSpec(name, "int64").name == name


@pytest.mark.parametrize("name", ["a" * 65, "", "1a", "_a", "-a", "Ab", "a b", "é"])
def test_field_names_refused(name):
    with pytest.raises(VelkError) as caught:
        FieldSpec(name, "int64")
    error = caught.value
    assert error.code == "VELK_DATA_400_VALIDATION"
    assert error.message == "invalid schema field name: " + name
    assert error.details == {"field": "name", "value": name, "source": IDENTIFIER_RULE}
    assert list(error.details) == ["field", "value", "source"]


def test_plain_field_defaults_and_dict():
    field = FieldSpec("a", "Int64")
    assert field.dtype == "Int64"
    assert (field.shape, field.dims, field.nullable, field.extra) == ([], [], False, {})
    assert field.to_dict() == {"name": "a", "dtype": "Int64", "nullable": False}
    assert list(field.to_dict()) == ["name", "dtype", "nullable"]


def test_full_field_dict_in_member_order():
    field = FieldSpec("a", "int64", shape=[Dim.fixed(3)], nullable=True, extra={"k": "v"})
    assert list(field.to_dict()) == ["name", "dtype", "shape", "nullable", "extra"]
    assert field.to_dict()["shape"] == [{"kind": "Fixed", "value": 3}]
    assert field.to_dict()["extra"] == {"k": "v"}


def generator(*items):
    yield from items


@pytest.mark.parametrize(
    "shape, expected",
    [
        ([3, 4], [Dim.fixed(3), Dim.fixed(4)]),
        ((3, 4), [Dim.fixed(3), Dim.fixed(4)]),
        ([], []),
        ((), []),
        ([-1], [Dim.fixed(-1)]),
        ([Dim.fixed(2), Dim.dynamic("b")], [Dim.fixed(2), Dim.dynamic("b")]),
        (generator(Dim.dynamic()), [Dim.dynamic()]),
        ([{"kind": "Fixed", "value": 3}, {"kind": "Dynamic", "value": "batch"}], [Dim.fixed(3), Dim.dynamic("batch")]),
        ([["Dynamic", None], {"value": 4, "kind": "Fixed", "unit": "x"}], [Dim.dynamic(), Dim.fixed(4)]),
    ],
)
def test_shape_forms(shape, expected):
    field = FieldSpec("a", "int64", shape=shape)
    assert field.shape == expected
    assert field.dims == expected


@pytest.mark.parametrize(
    "shape",
    [
        generator(1, 2),
        generator(),
        {3},
        "ab",
        [3, {"kind": "Dynamic"}],
        [True],
        [3.0],
        [Dim.fixed(1), 4],
        [{"kind": "fixed", "value": 1}],
        [{"kind": "Fixed"}],
        [{"kind": "Fixed", "value": 1.0}],
        [{"kind": "Fixed", "value": "1"}],
        [{"kind": "Dynamic", "value": 5}],
        [["Fixed"]],
        [["Fixed", 1, 2]],
    ],
)
def test_shape_forms_refused_as_json_conversion(shape):
    with pytest.raises(VelkError) as caught:
        FieldSpec("a", "int64", shape=shape)
    assert caught.value.code == "VELK_SPEC_500_INTERNAL"
    assert caught.value.message == "JSON conversion failed"
    assert list(caught.value.details) == ["source"]


def test_shape_python_failures_keep_the_exception():
    with pytest.raises(VelkError) as caught:
        FieldSpec("a", "int64", shape=5)
    assert "not iterable" in caught.value.message
    with pytest.raises(VelkError) as caught:
        FieldSpec("a", "int64", shape=[2**63])
    assert caught.value.details["python_exception"] == "OverflowError"


def test_argument_types_and_order_of_checks():
    with pytest.raises(TypeError, match="argument 'nullable'"):
        FieldSpec("a", "x", nullable=1)
    assert FieldSpec("a", "x", nullable=np.bool_(True)).nullable is True
    with pytest.raises(TypeError, match="argument 'extra'"):
        FieldSpec("a", "x", extra={"k": 1})
    with pytest.raises(TypeError, match="argument 'extra'"):
        FieldSpec("a", "x", extra=[("k", "v")])
    with pytest.raises(TypeError, match="argument 'name'"):
        FieldSpec(1, "x")
    # a bad extra before a bad name, a bad name before a bad shape
    with pytest.raises(TypeError, match="argument 'extra'"):
        FieldSpec("A", "x", extra={"k": 1})
    with pytest.raises(VelkError, match="invalid schema field name"):
        FieldSpec("A", "x", shape=5)


def test_extra_is_kept_in_key_order_and_empty_is_left_out():
    field = FieldSpec("a", "x", extra={"b": "1", "a": "2"})
    assert list(field.extra) == ["a", "b"]
    assert "extra" not in FieldSpec("a", "x", extra={}).to_dict()


def test_fields_are_distinct_objects_and_getters_copy():
    one, two = FieldSpec("a", "x"), FieldSpec("a", "x")
    assert one != two and one == one
    field = FieldSpec("a", "x", shape=[1])
    assert field.shape[0] is not field.shape[0]
    with pytest.raises(TypeError):
        type("Sub", (FieldSpec,), {})


# --- DataSchema --------------------------------------------------------------


def test_empty_schema():
    for schema in (DataSchema(), DataSchema(None)):
        assert schema.is_empty() is True
        assert schema.columns == [] and schema.column_names() == []
        assert schema.to_dict() == {}


def test_schema_from_fields_and_dicts():
    schema = DataSchema([FieldSpec("a", "int64"), {"name": "b", "dtype": "utf8"}])
    assert schema.column_names() == ["a", "b"]
    assert schema.is_empty() is False
    assert schema.to_dict() == {
        "columns": [{"name": "a", "dtype": "int64", "nullable": False}, {"name": "b", "dtype": "utf8", "nullable": False}]
    }
    assert [c.name for c in schema.fields] == ["a", "b"]
    first, second = schema.columns, schema.columns
    assert first[0] is not second[0] and first[0].to_dict() == second[0].to_dict()


def test_schema_takes_any_iterable_and_model_dump_objects():
    class Dumps:
        def model_dump(self):
            return {"name": "m", "dtype": "bool"}

    assert DataSchema((FieldSpec("a", "x"),)).column_names() == ["a"]
    assert DataSchema(f for f in [FieldSpec("g", "x")]).column_names() == ["g"]
    assert DataSchema([Dumps()]).column_names() == ["m"]


def test_repeated_names_and_lookups():
    schema = DataSchema([FieldSpec("a", "int64"), FieldSpec("a", "utf8")])
    assert schema.column_names() == ["a", "a"]
    assert schema.column("a").dtype == "int64"
    assert schema.contains_column("a") is True
    assert schema.column("zz") is None and schema.contains_column("zz") is False


@pytest.mark.parametrize("name", ["Bad", "", "1a"])
def test_lookup_names_are_checked_even_on_an_empty_schema(name):
    for lookup in (DataSchema().contains_column, DataSchema().column):
        with pytest.raises(VelkError) as caught:
            lookup(name)
        assert caught.value.code == "VELK_DATA_400_VALIDATION"
        assert caught.value.message == "invalid schema column name: " + name
        assert caught.value.details == {"field": "name", "value": name, "source": IDENTIFIER_RULE}
    with pytest.raises(TypeError, match="argument 'name'"):
        DataSchema().column(5)


@pytest.mark.parametrize(
    "columns, code",
    [
        ([{"name": "B", "dtype": "x"}], "VELK_SPEC_500_INTERNAL"),
        ([{"name": "a"}], "VELK_SPEC_500_INTERNAL"),
        ([5], "VELK_SPEC_500_INTERNAL"),
        ({"a": 1}, "VELK_SPEC_500_INTERNAL"),
    ],
)
def test_schema_refusals(columns, code):
    with pytest.raises(VelkError) as caught:
        DataSchema(columns)
    assert caught.value.code == code
    assert caught.value.message == "JSON conversion failed"


def test_schema_identifier_text_and_non_iterable():
    with pytest.raises(VelkError) as caught:
        DataSchema([{"name": "B", "dtype": "x"}])
    assert IDENTIFIER_RULE in caught.value.details["source"]
    with pytest.raises(VelkError) as caught:
        DataSchema(5)
    assert "not iterable" in caught.value.message


def test_schema_docstrings():
    assert DataSchema.contains_column.__doc__.endswith(
        "Returns `VELK_DATA_400_VALIDATION` when `name` is not a valid column\nname."
    )
    assert DataSchema.is_empty.__doc__.endswith("Return `true` when the schema has no fields.")
