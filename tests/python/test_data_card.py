"""DataCard of velk.data: construction from each kind of input, the
accessors, the identity checks of its text form and envelope, and where the
class is registered."""

import gc
import json
import uuid
import weakref

import numpy as np
import pandas as pd
import pytest

import velk._velk.cards as native_cards
from velk._velk import VelkError
from velk.cards import CardRef
from velk.data import (
    DataCard,
    DataCardMetadata,
    DataInterface,
    DataSchema,
    DataStats,
    PandasInterface,
    ParquetInterface,
    PolarsInterface,
    Split,
)

VALIDATION = "VELK_DATA_400_VALIDATION"
IDENTIFIER = "identifier must match [a-z][a-z0-9_-]{2,63}"
INPUT_ERROR = (
    "DataCard construction requires live data or an initialized DataInterface instance; pass interface classes "
    "to retrieval surfaces such as cards.get(..., interface=YourInterface)"
)
ARTIFACT = CardRef("Artifact", "rows", "1.0.0", space="team")


def frame():
    return pd.DataFrame({"age": [20, 40, 60], "y": [0, 1, 1]})


def refusal(build):
    with pytest.raises(VelkError) as caught:
        build()
    return caught.value.code, caught.value.message, caught.value.details


class Custom(DataInterface):
    def __init__(self, *args, **kwargs):
        self.data = "custom rows"


# --- registration ----------------------------------------------------------------


def test_the_class_lives_in_the_data_module():
    assert DataCard.__module__ == "velk.data"
    assert native_cards.data.DataCard is DataCard
    names = native_cards.data.__all__
    assert names[:5] == ["VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error"]
    assert names[-2:] == ["DataCard", "DataCardMetadata"]
    assert names.index("Split") < names.index("DataStats")
    assert native_cards.__all__[:7] == ["CardRef", "CardKind", "AgentCard", "data", "model", "prompt", "agent"]
    assert DataCard.__text_signature__ == (
        "(data, space=None, name=None, version=None, uid=None, labels=None, annotations=None, "
        "metadata=None, splits=None, target_columns=None)"
    )
    assert DataCard.__doc__.startswith("Local Python-facing `DataCard` holder.\n\nA `DataCard` owns local identity")


# --- construction ----------------------------------------------------------------


def test_a_frame_alone_takes_the_defaults():
    data = frame()
    card = DataCard(data)
    assert (card.space, card.name, card.version) == ("default", "data", "0.1.0")
    assert uuid.UUID(card.uid).version == 7
    assert isinstance(card.interface, PandasInterface) and card.interface.compression == "snappy"
    assert card.data is data
    assert [(f.name, f.dtype) for f in card.schema.columns] == [("age", "int64"), ("y", "int64")]
    assert card.metadata.to_dict()["interface"]["kind"] == "Pandas"


@pytest.mark.parametrize(
    "data,interface_class,meta",
    [
        (lambda tmp: __import__("polars").DataFrame({"a": [1]}), PolarsInterface, {"compression": "Snappy"}),
        (lambda tmp: __import__("pyarrow").table({"a": [1]}), None, {"format": "Parquet"}),
        (lambda tmp: np.arange(3), None, {"format": "Npy"}),
    ],
    ids=["polars", "arrow", "numpy"],
)
def test_detected_kinds_take_their_default_options(tmp_path, data, interface_class, meta):
    card = DataCard(data(tmp_path))
    stored = card.metadata.to_dict()["interface"]["meta"]
    assert {key: stored[key] for key in meta} == meta
    if interface_class is not None:
        assert isinstance(card.interface, interface_class)


def test_a_parquet_path_in_capitals(tmp_path):
    path = tmp_path / "rows.PARQUET"
    frame().to_parquet(path)
    card = DataCard(str(path))
    assert isinstance(card.interface, ParquetInterface)
    assert card.metadata.to_dict()["interface"] == {"kind": "Parquet", "meta": {"compression": "Snappy"}}
    assert [f.name for f in card.schema.columns] == ["age", "y"]


def test_an_initialized_interface_keeps_its_options():
    interface = PandasInterface(data=frame(), compression="zstd")
    card = DataCard(interface)
    assert card.interface.compression == "zstd"
    assert card.metadata.to_dict()["interface"]["meta"]["compression"] == "Zstd"


def test_an_artifact_reference_gives_no_interface():
    card = DataCard(ARTIFACT, target_columns=["anything"])
    assert card.interface is None
    assert card.metadata.to_dict()["card_refs"] == [ARTIFACT.to_dict()]
    assert card.target_columns == ["anything"]


@pytest.mark.parametrize(
    "data,expected",
    [
        (None, ("VELK_DATA_400_UNKNOWN_DATA_TYPE",
                "DataCard requires a supported data object, SQL dictionary, or data path", {})),
        (int, ("VELK_DATA_400_UNKNOWN_DATA_TYPE",
               "DataCard requires a supported data object, SQL dictionary, or data path", {})),
        (PandasInterface, (VALIDATION, INPUT_ERROR, {})),
        (CardRef("Data", "rows", "1.0.0", space="team"),
         (VALIDATION, "DataCard Artifact input requires a CardRef with kind=Artifact",
          {"field": "data", "expected_kind": "Artifact", "actual_kind": "Data"})),
    ],
    ids=["none", "int-class", "interface-class", "data-ref"],
)
def test_refused_inputs(data, expected):
    assert refusal(lambda: DataCard(data)) == expected


def test_identity_arguments_are_kept_unchecked():
    card = DataCard(frame(), space="Bad Space", name="N", version="x", uid="")
    assert (card.space, card.name, card.version, card.uid) == ("Bad Space", "N", "x", "")


def test_splits_and_target_columns():
    card = DataCard(frame(), splits={"b": Split.indices([1]), "a": Split.column("age", ">=", 30)},
                    target_columns=("y",))
    assert list(card.splits) == ["a", "b"]
    assert card.splits["a"].to_dict() == {"kind": "Column", "value": {"name": "age", "op": "Ge", "value": 30}}
    assert card.target_columns == ["y"]
    assert card.splits is not card.splits


@pytest.mark.parametrize(
    "kwargs,message,field,value",
    [
        ({"splits": {"Train": Split.indices([1])}}, "invalid DataCard split label", "splits", "Train"),
        ({"splits": {"": Split.indices([1])}}, "invalid DataCard split label", "splits", ""),
        ({"target_columns": ["Y"]}, "invalid DataCard target column", "target_columns", "Y"),
    ],
)
def test_split_labels_and_targets_follow_the_short_name_rule(kwargs, message, field, value):
    assert refusal(lambda: DataCard(frame(), **kwargs)) == (
        VALIDATION, message, {"field": field, "value": value, "reason": IDENTIFIER})


def test_a_one_letter_split_label_passes():
    assert list(DataCard(frame(), splits={"t": Split.indices([0])}).splits) == ["t"]


def test_columns_missing_from_the_inferred_schema():
    assert refusal(lambda: DataCard(frame(), target_columns=["z"])) == (
        "VELK_DATA_400_TARGET_COLUMN_UNKNOWN", "target column not present in schema: z", {"column": "z"})
    code, message, _ = refusal(lambda: DataCard(frame(), splits={"a": Split.column("nope", "==", 1)}))
    assert (code, message) == ("VELK_DATA_400_INVALID_SPLIT_RULE", "rule-based split references unknown column: nope")


def test_argument_forms_are_refused_naming_the_argument():
    with pytest.raises(TypeError, match="target_columns"):
        DataCard(frame(), target_columns="y")
    with pytest.raises(TypeError, match="splits"):
        DataCard(frame(), splits={"a": {"kind": "Indices", "value": [1]}})
    with pytest.raises(TypeError, match="labels"):
        DataCard(frame(), labels={"a": 1})
    with pytest.raises(TypeError, match="metadata"):
        DataCard(frame(), metadata={})
    with pytest.raises(TypeError, match="space"):
        DataCard(frame(), space=3)


def test_metadata_splits_are_kept_unless_splits_or_targets_are_given():
    source = DataCard(frame(), splits={"a": Split.indices([0])})
    assert list(DataCard(frame(), metadata=source.metadata).splits) == ["a"]
    replaced = DataCard(frame(), metadata=source.metadata, target_columns=["y"])
    assert replaced.splits == {} and replaced.target_columns == ["y"]


@pytest.mark.parametrize(
    "kwargs,reason",
    [
        ({"labels": {"internal.velk.io/x": "v"}}, "metadata key uses a reserved Velk prefix"),
        ({"annotations": {"note": "x" * 4097}}, "annotation value must be at most 4096 characters"),
    ],
)
def test_refused_labels_and_annotations(kwargs, reason):
    assert refusal(lambda: DataCard(frame(), **kwargs)) == (
        VALIDATION, "invalid DataCard metadata label or annotation", {"reason": reason})


def test_an_annotation_of_4096_bytes_passes():
    assert DataCard(frame(), annotations={"note": "x" * 4096}).annotations == {"note": "x" * 4096}


# --- accessors --------------------------------------------------------------------


def test_labels_read_back_sorted_and_a_bad_entry_changes_nothing():
    card = DataCard(frame())
    card.labels = {"b": "2", "a": "1"}
    assert list(card.labels) == ["a", "b"]
    with pytest.raises(VelkError):
        card.labels = {"c": "3", "internal.velk.io/x": "v"}
    assert card.labels == {"a": "1", "b": "2"}
    read = card.labels
    read["z"] = "9"
    assert "z" not in card.labels
    card.labels = {}
    assert card.labels == {}
    with pytest.raises(TypeError, match="value"):
        card.labels = None


def test_identity_setters_store_any_text_and_the_reference_checks_it():
    card = DataCard(frame(), uid="")
    card.space = ""
    with pytest.raises(VelkError, match="card space is required and cannot be empty"):
        card.as_card_ref()
    card.space = "team"
    ref = card.as_card_ref()
    assert (ref.kind.name, ref.space, ref.name, ref.uid) == ("Data", "team", "data", None)
    with pytest.raises(TypeError, match="value"):
        card.name = 3


def test_replacing_the_interface():
    card = DataCard(frame())
    card.interface = PolarsInterface()
    assert card.metadata.to_dict()["interface"]["kind"] == "Polars"
    assert card.schema.columns == []
    assert refusal(lambda: card.data) == (VALIDATION, "DataCard has no live local data attached", {})
    card.interface = Custom()
    assert card.data == "custom rows"
    assert card.metadata.to_dict()["interface"] == {"kind": "Custom", "meta": {"loader_module": "", "loader_class": ""}}
    with pytest.raises(VelkError, match="DataCard requires a supported data interface"):
        card.interface = frame()


def test_data_without_an_interface_and_of_a_custom_interface_without_data():
    class Bare(DataInterface):
        @property
        def data(self):
            raise RuntimeError("none here")

    assert refusal(lambda: DataCard(ARTIFACT).data) == (
        VALIDATION, "DataCard interface is required for data access", {})
    assert refusal(lambda: DataCard(Bare()).data) == (
        VALIDATION, "custom Python DataInterface must expose a data attribute for DataCard.data", {})


def test_metadata_is_a_copy_both_ways():
    card = DataCard(frame(), target_columns=["y"])
    metadata = card.metadata
    assert isinstance(metadata, DataCardMetadata) and metadata is not card.metadata
    other = DataCard(np.arange(3))
    other.metadata = metadata
    assert other.target_columns == ["y"]
    assert isinstance(other.interface, type(DataCard(np.arange(1)).interface))
    assert isinstance(card.schema, DataSchema) and isinstance(card.stats, DataStats)
    assert card.stats.sha256 == "0" * 64


# --- text form and envelope -------------------------------------------------------


def test_str_is_the_indented_envelope():
    card = DataCard(frame())
    text = str(card)
    document = json.loads(text)
    assert text == json.dumps(document, indent=2)
    assert (document["apiVersion"], document["kind"]) == ("velk/v1", "Data")
    assert document["metadata"] == {"name": "data", "space": "default", "version": "0.1.0", "uid": card.uid}


def test_an_invalid_identity_is_reported_in_the_text_and_raised_by_the_dumps():
    card = DataCard(frame(), name="ab", space="Bad Space")
    assert str(card) == "DataCard(invalid=[VELK_SPEC_400_VALIDATION] invalid card name: ab)"
    for dump in (card.model_dump, card.model_dump_json, card._to_card_envelope_json):
        with pytest.raises(VelkError, match="invalid card name: ab"):
            dump()


def test_uid_forms():
    assert "uid" not in DataCard(frame(), uid="").model_dump()["metadata"]
    code, _, details = refusal(lambda: DataCard(frame(), uid=str(uuid.uuid4())).model_dump())
    assert (code, details["field"]) == ("VELK_SPEC_400_VALIDATION", "uid")


def test_the_envelope_carries_the_spec_unchecked():
    card = DataCard(ARTIFACT, target_columns=["y"], labels={"team": "a"})
    document = card.model_dump()
    assert document == json.loads(card.model_dump_json())
    assert document["metadata"]["labels"] == {"team": "a"}
    assert "annotations" not in document["metadata"]
    assert document["spec"]["target_columns"] == ["y"]


def test_a_cycle_through_the_interface_is_collected():
    interface = Custom()
    card = DataCard(interface)
    interface.card = card
    watcher = weakref.ref(interface)
    del card, interface
    gc.collect()
    assert watcher() is None


# --- directories -----------------------------------------------------------------


def test_directory_links_are_not_followed(boundary, tmp_path):
    # The Data card tells Image from Text directories by this walk: a link
    # cycle ends it, and images reached only through a directory link do not
    # count.
    images = tmp_path / "images"
    images.mkdir()
    (images / "photo.png").write_bytes(b"")
    root = tmp_path / "root"
    (root / "a").mkdir(parents=True)
    (root / "a" / "notes.txt").write_text("x")
    (root / "a" / "loop").symlink_to(root, target_is_directory=True)
    (root / "elsewhere").symlink_to(images, target_is_directory=True)
    assert boundary.data_detect_kind(root) == "Text"
    assert boundary.data_detect_kind(images) == "Image"
