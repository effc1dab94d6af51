"""ModelCardMetadata of velk.model: the holder's arguments in their wire
forms, the task-type vocabulary and the dictionary form; the record readers
behind the wire forms are exercised through the constructor."""

import pytest

from velk._velk import VelkError
from velk.cards import CardRef
from velk.model import ModelCardMetadata, ModelSignature, SampleInput

TASK_TOKENS = [
    "binary_classification", "multi_class_classification", "regression", "clustering",
    "anomaly_detection", "forecasting", "generation", "other",
]


def _conversion_source(**arguments):
    with pytest.raises(VelkError) as caught:
        ModelCardMetadata(**arguments)
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    return caught.value.details["source"]


def test_default_holder():
    metadata = ModelCardMetadata()
    assert (metadata.task_type, metadata.interface_kind) == ("other", "Custom")
    as_dict = metadata.to_dict()
    assert list(as_dict) == ["interface", "task_type", "signature", "sample_input", "card_refs"]
    assert as_dict == {
        "interface": {"kind": "Custom", "meta": {"framework_version": "", "loader_module": "", "loader_class": ""}},
        "task_type": "Other",
        "signature": {"inputs": [], "outputs": []},
        "sample_input": None,
        "card_refs": [],
    }


@pytest.mark.parametrize(
    ("given", "token", "name"),
    [
        ("MultiClass_Classification", "multi_class_classification", "MultiClassClassification"),
        ("Multi-Class-Classification", "multi_class_classification", "MultiClassClassification"),
        ("  regression ", "regression", "Regression"),
        ("ANOMALY-DETECTION", "anomaly_detection", "AnomalyDetection"),
    ],
)
def test_task_type_spellings(given, token, name):
    metadata = ModelCardMetadata(task_type=given)
    assert (metadata.task_type, metadata.to_dict()["task_type"]) == (token, name)


def test_unknown_task_type_and_none():
    with pytest.raises(VelkError) as caught:
        ModelCardMetadata(task_type=" Ranking")
    assert caught.value.code == "VELK_DATA_400_INVALID_INTERFACE_OPTION"
    assert caught.value.message == 'invalid task_type value "ranking"; expected one of: ' + ", ".join(TASK_TOKENS)
    assert caught.value.details == {"field": "task_type", "got": "ranking", "accepted": TASK_TOKENS}
    with pytest.raises(TypeError):
        ModelCardMetadata(task_type=None)


def test_interface_wire_forms():
    meta = {"framework_version": "1.5", "model_subtype": "LogisticRegression"}
    assert ModelCardMetadata(interface={"kind": "Sklearn", "meta": meta}).interface_kind == "Sklearn"
    torch_holder = ModelCardMetadata(interface={"meta": ["2.1", None, "Pickle"], "kind": "Torch"})
    assert torch_holder.to_dict()["interface"] == {
        "kind": "Torch", "meta": {"framework_version": "2.1", "save_format": "Pickle"}}
    assert ModelCardMetadata(interface=["Xgboost", ["2.0"]]).interface_kind == "Xgboost"
    assert "unknown variant `sklearn`" in _conversion_source(interface={"kind": "sklearn", "meta": meta})
    _conversion_source(interface="Sklearn")
    _conversion_source(interface=object())


def test_interface_errors_come_before_the_task_type():
    source = _conversion_source(interface={"kind": "Nope", "meta": {}}, task_type="ranking")
    assert source.startswith("unknown variant `Nope`")


# Meta records read through the interface wire form: (kind, meta, the reader's text or None).
META_CASES = [
    ("Sklearn", {"framework_version": "1"}, None),
    ("Sklearn", ["1"], None),
    ("Sklearn", {"framework_version": "1", "comment": [1, {"x": 2}]}, None),
    ("Sklearn", [], "invalid length 0, expected struct SklearnMeta with 2 elements"),
    ("Sklearn", 5, "invalid type: integer `5`, expected struct SklearnMeta"),
    ("Sklearn", ["1", None, "x"], "invalid length 3, expected fewer elements in array"),
    ("Sklearn", {"framework_version": "1", "model_subtype": 7}, "invalid type: integer `7`, expected a string"),
    ("Torch", [], "invalid length 0, expected struct TorchMeta with 3 elements"),
    ("Torch", {"framework_version": "1"}, "missing field `save_format`"),
    ("Torch", {"framework_version": "1", "save_format": "safetensors"},
     "unknown variant `safetensors`, expected `Safetensors` or `Pickle`"),
    ("Torch", {"framework_version": "1", "save_format": {"Pickle": None}}, None),
    ("Torch", {"framework_version": "1", "save_format": {}},
     "invalid value: map, expected map with a single key"),
    ("Torch", {"framework_version": "1", "save_format": {"Pickle": {}}}, "invalid type: map, expected unit"),
    ("Torch", {"framework_version": "1", "save_format": 1}, "invalid type: integer `1`, expected string or map"),
    ("Torch", {"save_format": 1, "framework_version": 2}, "invalid type: integer `1`, expected string or map"),
    ("Tensorflow", {"framework_version": "1", "save_format": "h5"},
     "unknown variant `h5`, expected `Keras` or `SavedModel`"),
    ("Huggingface", {"framework_version": "1"}, "missing field `hf_task`"),
    ("Huggingface", {"framework_version": "1", "hf_task": "FillMask", "repo_id": None}, None),
    ("Custom", {"framework_version": "", "loader_module": "m", "loader_class": "C"}, None),
    ("Custom", {"framework_version": "", "loader_module": "m", "loader_class": "C", "extra": {"a": 1}},
     "invalid type: integer `1`, expected a string"),
    ("Custom", {"framework_version": "", "loader_module": "m", "loader_class": "C", "extra": None},
     "invalid type: null, expected a map"),
]


@pytest.mark.parametrize(("kind", "meta", "reading"), META_CASES)
def test_meta_readers(kind, meta, reading):
    interface = {"kind": kind, "meta": meta}
    if reading is None:
        assert ModelCardMetadata(interface=interface).interface_kind == kind
    else:
        assert _conversion_source(interface=interface) == reading


def test_meta_buffered_before_its_kind_reports_the_sequence_length():
    source = _conversion_source(interface={"meta": ["1", None, "x"], "kind": "Sklearn"})
    assert source == "invalid length 3, expected 2 elements in sequence"
    holder = ModelCardMetadata(interface={"meta": {"framework_version": "1", "save_format": {"Pickle": {}}},
                                          "kind": "Torch"})
    assert holder.to_dict()["interface"]["meta"]["save_format"] == "Pickle"


def test_hf_task_names_are_the_record_names():
    source = _conversion_source(interface={"kind": "Huggingface",
                                           "meta": {"framework_version": "1", "hf_task": "text-classification"}})
    assert source.startswith("unknown variant `text-classification`, expected one of `TextClassification`, ")
    assert source.endswith("`MultipleChoice`, `Other`")


def test_custom_extra_is_ordered_by_key():
    holder = ModelCardMetadata(interface={"kind": "Custom", "meta": {
        "framework_version": "", "loader_module": "m", "loader_class": "C", "extra": {"b": "1", "a": "2"}}})
    assert list(holder.to_dict()["interface"]["meta"]["extra"]) == ["a", "b"]


def _field_source(field):
    return _conversion_source(signature={"inputs": [field], "outputs": []})


@pytest.mark.parametrize(
    ("field", "reading"),
    [
        ({"name": "x"}, "missing field `dtype`"),
        (["x"], "invalid length 1, expected struct FieldSpec with 5 elements"),
        ({"name": "X", "dtype": "int64"}, "identifier must match [a-z][a-z0-9_-]{2,63}"),
        ({"name": "1a", "dtype": "int64"}, "identifier must match [a-z][a-z0-9_-]{2,63}"),
        ({"name": "a b", "dtype": "int64"}, "identifier must match [a-z][a-z0-9_-]{2,63}"),
        ({"name": "a" * 65, "dtype": "int64"}, "identifier must match [a-z][a-z0-9_-]{2,63}"),
        ({"name": "x", "dtype": "i", "nullable": None}, "invalid type: null, expected a boolean"),
        ({"name": "x", "dtype": "i", "shape": None}, "invalid type: null, expected a sequence"),
        ({"name": "x", "dtype": "i", "shape": [["Dynamic"]]}, "invalid length 1, expected adjacently tagged enum Dim"),
        ({"name": "x", "dtype": "i", "shape": [{"kind": "Fixed"}]}, "missing field `value`"),
        ({"name": "x", "dtype": "i", "shape": [{"kind": "Fixed", "value": 3.0}]},
         "invalid type: floating point `3.0`, expected i64"),
        ({"name": "x", "dtype": "i", "shape": [{"kind": "fixed", "value": 1}]},
         "unknown variant `fixed`, expected `Fixed` or `Dynamic`"),
        ({"name": "x", "dtype": "i", "shape": [[1, 2]]}, "invalid type: integer `1`, expected variant identifier"),
        ({"name": "x", "dtype": "i", "shape": [3]}, "invalid type: integer `3`, expected adjacently tagged enum Dim"),
    ],
)
def test_field_readers(field, reading):
    assert _field_source(field) == reading


def test_fields_that_read():
    fields = [
        {"name": "x", "dtype": "int64"},
        {"name": "id", "dtype": "i", "shape": [{"kind": "Dynamic"}, {"kind": "Dynamic", "value": None}]},
        {"name": "a" * 64, "dtype": "i", "shape": [{"value": 3, "kind": "Fixed"}, {"kind": "Fixed", "value": -1}]},
    ]
    holder = ModelCardMetadata(signature={"inputs": fields, "outputs": []})
    inputs = holder.to_dict()["signature"]["inputs"]
    assert inputs[0] == {"name": "x", "dtype": "int64", "nullable": False}
    assert inputs[1]["shape"] == [{"kind": "Dynamic", "value": None}] * 2
    assert inputs[2]["shape"] == [{"kind": "Fixed", "value": 3}, {"kind": "Fixed", "value": -1}]


def test_signature_forms():
    empty = {"inputs": [], "outputs": []}
    assert ModelCardMetadata(signature=None).to_dict()["signature"] == empty
    declared = ModelSignature([{"name": "a", "dtype": "int64"}], [{"name": "b", "dtype": "utf8"}])
    assert ModelCardMetadata(signature=declared).to_dict()["signature"] == declared.to_dict()
    assert ModelCardMetadata(signature=[[], []]).to_dict()["signature"] == empty
    assert _conversion_source(signature={"inputs": []}) == "missing field `outputs`"


def test_sample_input_forms():
    assert ModelCardMetadata(sample_input=["Pandas"]).to_dict()["sample_input"] == {"kind": "Pandas"}
    assert ModelCardMetadata(sample_input={"kind": {"Str": None}}).to_dict()["sample_input"] == {"kind": "Str"}
    assert ModelCardMetadata(sample_input={"kind": "None"}).to_dict()["sample_input"] == {"kind": "None"}
    shell = SampleInput(kind="numpy", value=[1])
    assert ModelCardMetadata(sample_input=shell).to_dict()["sample_input"] == {"kind": "Numpy"}
    _conversion_source(sample_input=["Pandas", "Numpy"])
    assert _conversion_source(sample_input={"kind": "pandas"}) == (
        "unknown variant `pandas`, expected one of `Pandas`, `Polars`, `Arrow`, `Numpy`, `Torch`, `Tf`, `Dict`, "
        "`List`, `Tuple`, `Str`, `None`")


def test_card_refs():
    refs = [{"kind": "Data", "space": "team", "name": "train", "version": "1.0.0"}]
    assert ModelCardMetadata(card_refs=refs).to_dict()["card_refs"] == [
        {"kind": "Data", "name": "train", "version": "1.0.0", "space": "team"}]
    _conversion_source(card_refs=[CardRef("Data", "train", "1.0.0", space="team")])
    _conversion_source(card_refs="train")


def test_python_failure_in_a_conversion():
    class Dumps:
        def model_dump(self):
            raise RuntimeError("nope")

        def __str__(self):
            raise RuntimeError("no text either")

    with pytest.raises(VelkError) as caught:
        ModelCardMetadata(signature=Dumps())
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "Python boundary failed")
    assert "no text either" in caught.value.details["source"]


def test_class_is_final():
    with pytest.raises(TypeError):
        type("Sub", (ModelCardMetadata,), {})
    assert ModelCardMetadata.__module__ == "velk.model"
