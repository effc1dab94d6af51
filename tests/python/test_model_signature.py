"""ModelSignature of velk.model: declared fields with the signature rules, and
fields inferred from real pandas, Polars, Arrow, NumPy and PyTorch samples."""

import numpy as np
import pandas as pd
import polars as pl
import pyarrow as pa
import pytest
import torch

from velk._velk import VelkError
from velk.data import Dim, FieldSpec
from velk.model import ModelSignature

MISSING = (
    "ModelSignature.from_data requires pandas, polars, pyarrow, numpy, torch, dict[str, numpy.ndarray], list[str], "
    "or str values"
)


def _shape(field):
    return [(dim.kind, dim.length if dim.kind == "Fixed" else dim.name) for dim in field.shape]


def test_class_docstring_and_signatures():
    assert ModelSignature.__doc__ == "Python-facing wrapper around `velk_spec::card::model::ModelSignature`."
    assert ModelSignature.__text_signature__ == "(inputs, outputs)"
    assert ModelSignature.from_data.__text_signature__ == "($cls, *, inputs, outputs)"


def test_declared_fields_and_dictionary_form():
    signature = ModelSignature([FieldSpec("x", "float32", shape=[Dim.fixed(3)])], [{"name": "y", "dtype": "int64"}])
    first, second = signature.inputs, signature.inputs
    assert first is not second and [f.name for f in first] == ["x"]
    first.clear()
    assert len(signature.inputs) == 1
    assert signature.to_dict() == {
        "inputs": [{"name": "x", "dtype": "float32", "shape": [{"kind": "Fixed", "value": 3}], "nullable": False}],
        "outputs": [{"name": "y", "dtype": "int64", "nullable": False}],
    }
    assert list(signature.to_dict()) == ["inputs", "outputs"]
    output = signature.outputs[0]
    assert (output.shape, output.nullable, output.extra) == ([], False, {})


def test_any_iterable_of_fields_is_taken():
    signature = ModelSignature(iter([{"name": "a", "dtype": "utf8"}]), ({"name": "b", "dtype": "bool"},))
    assert [f.name for f in signature.inputs + signature.outputs] == ["a", "b"]


@pytest.mark.parametrize(
    ("inputs", "outputs", "code", "message", "details"),
    [
        ([], [], "VELK_MODEL_400_MISSING_SIGNATURE", "signature.inputs must be non-empty", {"side": "inputs"}),
        ([{"name": "a", "dtype": "int64"}], [], "VELK_MODEL_400_MISSING_SIGNATURE",
         "signature.outputs must be non-empty", {"side": "outputs"}),
        ([{"name": "a", "dtype": "int64"}, {"name": "a", "dtype": "utf8"}], [{"name": "o", "dtype": "int64"}],
         "VELK_MODEL_400_VALIDATION", "duplicate inputs field name: a",
         {"side": "inputs", "name": "a", "rule": "signature.field_uniqueness"}),
        ([{"name": "a", "dtype": "int64 "}], [{"name": "o", "dtype": "int64"}],
         "VELK_MODEL_400_DTYPE_NORMALIZE_FAILED", "dtype string `int64 ` is not a canonical Arrow logical dtype",
         {"dtype": "int64 "}),
        ([{"name": "a", "dtype": "int64", "shape": [{"kind": "Fixed", "value": 0}]}],
         [{"name": "o", "dtype": "int64"}], "VELK_MODEL_400_SHAPE_INVALID",
         "shape dim Fixed must be > 0 (got 0 in field `a`)", {"field": "a", "value": 0}),
    ],
)
def test_signature_rules(inputs, outputs, code, message, details):
    with pytest.raises(VelkError) as caught:
        ModelSignature(inputs, outputs)
    assert (caught.value.code, caught.value.message, caught.value.details) == (code, message, details)


def test_same_name_on_both_sides_is_accepted():
    signature = ModelSignature([{"name": "a", "dtype": "int64"}], [{"name": "a", "dtype": "int64"}])
    assert signature.outputs[0].name == "a"


def test_element_that_is_not_a_field():
    with pytest.raises(VelkError) as caught:
        ModelSignature([{"name": "a"}], [{"name": "o", "dtype": "int64"}])
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert caught.value.details == {"source": "missing field `dtype`"}
    with pytest.raises(VelkError):
        ModelSignature(5, [])


def test_arrays_get_a_batch_dimension():
    def inferred(value):
        return ModelSignature.from_data(inputs=value, outputs="x").inputs[0]

    field = inferred(np.zeros((32, 10), dtype="float32"))
    assert (field.name, field.dtype, _shape(field)) == ("value", "float32", [("Dynamic", "batch"), ("Fixed", 10)])
    assert _shape(inferred(np.zeros(5))) == [("Dynamic", "batch")]
    assert _shape(inferred(np.array(3.0))) == []
    tensor = inferred(torch.zeros(4, 3, 2, dtype=torch.int64))
    assert (tensor.dtype, _shape(tensor)) == ("int64", [("Dynamic", "batch"), ("Fixed", 3), ("Fixed", 2)])


def test_array_with_an_empty_axis_breaks_the_shape_rule():
    with pytest.raises(VelkError) as caught:
        ModelSignature.from_data(inputs=np.zeros((4, 0)), outputs="x")
    assert (caught.value.code, caught.value.details) == ("VELK_MODEL_400_SHAPE_INVALID", {"field": "value", "value": 0})


def test_texts():
    signature = ModelSignature.from_data(inputs=["a", "b"], outputs="one")
    assert (signature.inputs[0].name, signature.inputs[0].dtype, _shape(signature.inputs[0])) == (
        "text", "utf8", [("Dynamic", "batch")])
    assert _shape(signature.outputs[0]) == []
    for value in ([], ["a", 1], ("a",), None, 3):
        with pytest.raises(VelkError) as caught:
            ModelSignature.from_data(inputs=value, outputs="x")
        assert (caught.value.code, caught.value.message) == ("VELK_MODEL_400_MISSING_SIGNATURE", MISSING)


def test_dict_of_arrays():
    signature = ModelSignature.from_data(
        inputs={"image": np.zeros((2, 8, 8), dtype="uint8"), "mask": np.zeros(2, dtype="bool"), "x": np.zeros(2)},
        outputs="y")
    assert [(f.name, f.dtype, _shape(f)) for f in signature.inputs] == [
        ("image", "uint8", [("Dynamic", "batch"), ("Fixed", 8), ("Fixed", 8)]),
        ("mask", "bool", [("Dynamic", "batch")]),
        ("x", "float64", [("Dynamic", "batch")]),
    ]


@pytest.mark.parametrize(
    ("value", "message"),
    [
        ({"Image": np.zeros(2)},
         'dict key "Image" is not a valid field name: identifier must match [a-z][a-z0-9_-]{2,63}'),
        ({"a": [1, 2]}, 'dict value for key "a" is not numpy.ndarray'),
        ({1: np.zeros(2)}, "dict keys must be strings"),
    ],
)
def test_dict_refusals(value, message):
    with pytest.raises(VelkError) as caught:
        ModelSignature.from_data(inputs=value, outputs="x")
    assert (caught.value.code, caught.value.message) == ("VELK_MODEL_400_MISSING_SIGNATURE", message)


def test_frames_and_tables_give_their_columns():
    frame = pd.DataFrame({"age": np.array([1], dtype="int32"), "name": ["a"]})
    polars_frame = pl.DataFrame({"score": [1.5], "flag": [True]})
    signature = ModelSignature.from_data(inputs=frame, outputs=polars_frame)
    assert [(f.name, f.dtype, f.shape) for f in signature.inputs] == [("age", "int32", []), ("name", "utf8", [])]
    assert [(f.name, f.dtype) for f in signature.outputs] == [("score", "float64"), ("flag", "bool")]
    table = ModelSignature.from_data(inputs=pa.table({"t": pa.array([1], pa.int16())}), outputs="x")
    assert (table.inputs[0].name, table.inputs[0].dtype) == ("t", "int16")


def test_frame_column_name_rule():
    with pytest.raises(VelkError) as caught:
        ModelSignature.from_data(inputs=pd.DataFrame({"Age": [1]}), outputs="x")
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_DATA_400_VALIDATION", "DataCard schema column name is invalid",
        {"column": "Age", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"})


def test_inputs_are_inferred_before_outputs():
    with pytest.raises(VelkError) as caught:
        ModelSignature.from_data(inputs=(1,), outputs=pd.DataFrame({"Bad": [1]}))
    assert caught.value.code == "VELK_MODEL_400_MISSING_SIGNATURE"


def test_from_data_arguments_are_keyword_only():
    with pytest.raises(TypeError):
        ModelSignature.from_data("a", "b")
    with pytest.raises(TypeError):
        type("Sub", (ModelSignature,), {})
