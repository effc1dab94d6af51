"""DataCard made from a reference to an Artifact card: the empty holder
metadata it starts from, its card.json read back, and the split and target
column errors at construction and when its envelope is read back."""

import json

import pandas as pd
import pytest

from velk._velk import VelkError
from velk.cards import CardRef
from velk.data import DataCard, DataInterface, DataStats, Split

VALIDATION = "VELK_DATA_400_VALIDATION"
SPLIT_RULE = "VELK_DATA_400_INVALID_SPLIT_RULE"
IDENTIFIER = "identifier must match [a-z][a-z0-9_-]{2,63}"
ARTIFACT = CardRef("Artifact", "rows", "1.0.0", space="team")
CUSTOM_REFUSAL = (
    "custom Python DataInterface cannot be rebuilt from JSON without a class; pass interface=YourInterface to "
    "DataCard.model_validate_json or cards.get"
)


def refusal(build):
    with pytest.raises(VelkError) as caught:
        build()
    return caught.value.code, caught.value.message, caught.value.details


class Rebuilt(DataInterface):
    """A custom interface that remembers the metadata it was rebuilt from."""

    def __init__(self, *args, **kwargs):
        self.data = None

    def save(self, path, save_kwargs=None):
        return DataStats(byte_count=1, sha256="a" * 64)

    @classmethod
    def from_metadata(cls, metadata):
        built = cls()
        built.metadata_seen = metadata.to_dict()
        return built


def test_the_empty_holder_metadata_is_a_custom_record():
    metadata = DataCard(ARTIFACT).metadata.to_dict()
    assert metadata["interface"] == {"kind": "Custom", "meta": {"loader_module": "", "loader_class": ""}}
    assert metadata["schema"] == {}
    assert metadata["card_refs"] == [ARTIFACT.to_dict()]
    assert metadata["stats"] == {"byte_count": 0, "sha256": "0" * 64}


def test_the_card_json_of_an_artifact_card_reads_back(tmp_path):
    card = DataCard(ARTIFACT, space="team", name="rows", version="1.0.0", labels={"owner": "ml"},
                    splits={"head": Split.index_range(0, 2), "some": Split.indices([1, 3])},
                    target_columns=["anything"])
    file = tmp_path / "card.json"
    file.write_text(str(card))
    assert json.loads(file.read_text()) == card.model_dump()

    assert refusal(lambda: DataCard.from_path(file)) == (VALIDATION, CUSTOM_REFUSAL, {})
    back = DataCard.from_path(file, interface=Rebuilt)
    assert back.model_dump() == card.model_dump()
    assert back.model_dump_json() == card.model_dump_json()
    assert back.metadata.to_dict() == card.metadata.to_dict()
    assert type(back.interface) is Rebuilt
    assert back.interface.metadata_seen["card_refs"] == [ARTIFACT.to_dict()]
    from_text = DataCard.model_validate_json(card.model_dump_json(), interface=Rebuilt)
    assert from_text.model_dump() == card.model_dump()


@pytest.mark.parametrize(
    "arguments,expected",
    [
        ({"splits": {"Train": Split.index_range(0, 1)}},
         (VALIDATION, "invalid DataCard split label", {"field": "splits", "value": "Train", "reason": IDENTIFIER})),
        ({"splits": {"": Split.index_range(0, 1)}},
         (VALIDATION, "invalid DataCard split label", {"field": "splits", "value": "", "reason": IDENTIFIER})),
        ({"target_columns": ["Y"]},
         (VALIDATION, "invalid DataCard target column",
          {"field": "target_columns", "value": "Y", "reason": IDENTIFIER})),
    ],
    ids=["capital-label", "empty-label", "capital-target"],
)
def test_split_and_target_errors_of_an_artifact_card(arguments, expected):
    assert refusal(lambda: DataCard(ARTIFACT, **arguments)) == expected


def test_columns_are_checked_against_a_schema_that_metadata_brings():
    metadata = DataCard(pd.DataFrame({"age": [1, 2], "y": [0, 1]})).metadata
    assert refusal(lambda: DataCard(ARTIFACT, metadata=metadata, splits={"old": Split.column("zz", ">=", 1)})) == (
        SPLIT_RULE, "rule-based split references unknown column: zz", {"column": "zz"})
    assert refusal(lambda: DataCard(ARTIFACT, metadata=metadata, target_columns=["zz"])) == (
        "VELK_DATA_400_TARGET_COLUMN_UNKNOWN", "target column not present in schema: zz", {"column": "zz"})
    card = DataCard(ARTIFACT, metadata=metadata, splits={"old": Split.column("age", ">=", 1)}, target_columns=["y"])
    assert card.target_columns == ["y"]


def test_the_split_rules_of_an_artifact_card_apply_when_it_is_read_back():
    # An empty schema lets any column rule through at construction; read back,
    # a column rule names no column of the empty schema.
    card = DataCard(ARTIFACT, splits={"old": Split.column("age", ">=", 30)}, target_columns=["y"])
    code, message, _ = refusal(lambda: DataCard.model_validate_json(card.model_dump_json(), interface=Rebuilt))
    assert (code, message) == (SPLIT_RULE, "rule-based split references unknown column: age")

    document = DataCard(ARTIFACT).model_dump()
    document["spec"]["splits"] = {"back": {"label": "back", "strategy": {"kind": "IndexRange",
                                                                          "value": {"start": 5, "stop": 1}}}}
    code, message, _ = refusal(lambda: DataCard.model_validate_json(json.dumps(document), interface=Rebuilt))
    assert (code, message) == (SPLIT_RULE, "split index range invalid: start 5 > stop 1")
