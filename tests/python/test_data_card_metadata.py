"""DataCardMetadata of velk.data: no constructor, and a `to_dict` that writes
every member of the Data spec in its order, the empty ones included."""

import pytest

import velk.data

SHA = "ab" * 32
MINIMAL = {
    "interface": {"kind": "Parquet", "meta": {"compression": "Snappy"}},
    "schema": {},
    "stats": {"byte_count": 1, "sha256": SHA},
}


def test_the_class_cannot_be_called():
    with pytest.raises(TypeError):
        velk.data.DataCardMetadata()
    assert velk.data.DataCardMetadata.__module__ == "velk.data"


def test_empty_members_are_written(boundary):
    result = boundary.data_card_metadata(MINIMAL, []).to_dict()
    assert list(result) == ["interface", "schema", "card_refs", "splits", "target_columns", "sql", "stats"]
    assert result == {
        "interface": {"kind": "Parquet", "meta": {"compression": "Snappy"}},
        "schema": {},
        "card_refs": [],
        "splits": {},
        "target_columns": [],
        "sql": None,
        "stats": {"byte_count": 1, "sha256": SHA},
    }


def test_full_members_in_the_card_document_form(boundary):
    spec = dict(MINIMAL)
    spec.update(
        {
            "interface": {"kind": "Numpy", "meta": {"dtype": "float32", "shape": [2], "format": "Npz"}},
            "schema": {"columns": [{"name": "value", "dtype": "float32", "shape": [{"kind": "Fixed", "value": 2}]}]},
            "splits": {"train": {"label": "train", "strategy": {"kind": "IndexRange", "value": {"start": 0, "stop": 5}}}},
            "target_columns": ["value"],
            "sql": {"queries": {"all": "select 1"}, "default_query": "all"},
            "stats": {"row_count": 3, "col_count": 1, "byte_count": 9, "sha256": SHA},
        }
    )
    refs = [{"kind": "Model", "name": "churn", "version": "1.0.0", "space": "team"}]
    result = boundary.data_card_metadata(spec, refs).to_dict()
    assert result["schema"] == {
        "columns": [{"name": "value", "dtype": "float32", "shape": [{"kind": "Fixed", "value": 2}], "nullable": False}]
    }
    assert result["card_refs"] == [{"kind": "Model", "name": "churn", "version": "1.0.0", "space": "team"}]
    assert result["splits"] == {"train": {"label": "train", "strategy": {"kind": "IndexRange", "value": {"start": 0, "stop": 5}}}}
    assert result["target_columns"] == ["value"]
    assert result["sql"] == {"queries": {"all": "select 1"}, "default_query": "all"}
    assert list(result["stats"]) == ["row_count", "col_count", "byte_count", "sha256"]
    assert list(result["interface"]["meta"]) == ["dtype", "shape", "format"]
