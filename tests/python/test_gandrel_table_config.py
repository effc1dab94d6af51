"""TableConfig: built from JSON Schemas and Arrow IPC schemas, with layouts
and compaction settings; the registry read through Gandrel."""

import json

import pyarrow as pa
import pytest

import velk
from velk._velk.gandrel import Gandrel, TableConfig
from gandrel_support import bare_environment, client, ingest_peer, platform  # noqa: F401

SCHEMA = json.dumps({"type": "object", "properties": {"step": {"type": "integer"}, "velk": {"type": "string"}}})


def velk_error(call, *args, **kwargs):
    with pytest.raises(velk.VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


def schema_ipc(schema):
    sink = pa.BufferOutputStream()
    with pa.ipc.new_stream(sink, schema):
        pass
    return sink.getvalue().to_pybytes()


def test_a_table_name_splits_at_its_last_dot():
    config = TableConfig.from_json_schema("a.b.c", SCHEMA)
    assert (config.fqn, config.resolved, config.compaction_type, config.compaction_target_file_size_bytes) == (
        "a.b.c", None, None, None)


@pytest.mark.parametrize("table", ["abc", ".abc", "abc."])
def test_a_table_without_namespace_and_name_is_refused(table):
    error = velk_error(TableConfig.from_json_schema, table, SCHEMA)
    assert error.code == "VELK_ZORV_400_SCHEMA_PARSE"
    assert f"table `{table}` is not `<namespace>.<name>`" in error.message


@pytest.mark.parametrize("column", ["run_id", "card_uid", "velk_x", "sub_principal_id", "act_principal_id"])
def test_server_owned_columns_are_refused(column):
    schema = json.dumps({"type": "object", "properties": {column: {"type": "string"}}})
    error = velk_error(TableConfig.from_json_schema, "a.b", schema)
    assert error.code == "VELK_ZORV_400_GANDREL_RESERVED_COLUMN"
    assert f"column `{column}` is server-owned and must not be declared" in error.message


@pytest.mark.parametrize("schema_json", ["{}", "[]"])
def test_a_document_without_properties_is_a_schema_parse_error(schema_json):
    error = velk_error(TableConfig.from_json_schema, "a.b", schema_json)
    assert error.code == "VELK_ZORV_400_SCHEMA_PARSE"
    assert "a table schema must be an object with `properties`" in error.message


def test_unreadable_json_is_a_field_error():
    error = velk_error(TableConfig.from_json_schema, "a.b", "{")
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.message == "schema_json is invalid: " + error.details["reason"]
    assert " at line 1 column " in error.details["reason"]


@pytest.mark.parametrize("layout, reason_part", [
    ("{}", "partition_granularity"),
    (json.dumps({"partition_granularity": "day", "sort_keys": [{"column": "step", "direction": "asc"}]}),
     "null_order"),
    (json.dumps({"partition_granularity": "day", "sort_keys": [
        {"column": "step", "direction": "ASC", "null_order": "first"}]}), "ASC"),
    (json.dumps({"partition_granularity": "day", "sort_keys": None}), "invalid type: null"),
    ('["hour", null, [], [], 5]', ""),
    ('{"partition_granularity": "day"} x', ""),
])
def test_bad_layouts_are_field_errors(layout, reason_part):
    error = velk_error(TableConfig.from_json_schema, "a.b", SCHEMA, layout_json=layout)
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.details["field"] == "layout_json"
    assert reason_part in error.details["reason"]


def test_an_empty_layout_object_names_its_missing_field_and_place():
    error = velk_error(TableConfig.from_json_schema, "a.b", SCHEMA, layout_json="{}")
    assert error.details["reason"].endswith(" at line 1 column 2")


@pytest.mark.parametrize("layout", ['{"partition_granularity": "day", "comment": "ignored"}', '["hour"]',
                                    ' {"partition_granularity": "hour", "time_column": null} '])
def test_good_layouts_are_accepted(layout):
    TableConfig.from_json_schema("a.b", SCHEMA, layout_json=layout)


@pytest.mark.parametrize("spelling", ["auto", "full", "small-files", "files-with-delete"])
def test_compaction_types_round_trip(spelling):
    assert TableConfig.from_json_schema("a.b", SCHEMA, compaction_type=spelling).compaction_type == spelling


@pytest.mark.parametrize("spelling", ["Small-Files", "small_files", ""])
def test_unknown_compaction_types_are_field_errors(spelling):
    error = velk_error(TableConfig.from_json_schema, "a.b", SCHEMA, compaction_type=spelling)
    assert error.message.startswith("compaction_type is invalid: ")
    assert "small-files" in error.details["reason"]


def test_compaction_target_bounds():
    assert TableConfig.from_json_schema("a.b", SCHEMA, compaction_target_file_size_bytes=0) \
        .compaction_target_file_size_bytes == 0
    assert TableConfig.from_json_schema("a.b", SCHEMA, compaction_target_file_size_bytes=2**64 - 1) \
        .compaction_target_file_size_bytes == 2**64 - 1
    with pytest.raises(OverflowError):
        TableConfig.from_json_schema("a.b", SCHEMA, compaction_target_file_size_bytes=-1)


def test_the_first_bad_input_in_order_wins():
    assert velk_error(TableConfig.from_json_schema, "abc", "{", layout_json="{}").details["field"] == "schema_json"
    assert velk_error(TableConfig.from_json_schema, "abc", SCHEMA, layout_json="{}").code == \
        "VELK_ZORV_400_SCHEMA_PARSE"
    assert velk_error(TableConfig.from_json_schema, "a.b", SCHEMA, layout_json="{}",
                      compaction_type="x").details["field"] == "layout_json"


def test_arrow_types_without_a_json_schema_spelling_survive_the_ipc_path():
    schema = pa.schema([pa.field("n", pa.int32(), nullable=False, metadata={"unit": "ms"}),
                        pa.field("amount", pa.decimal128(12, 3)),
                        pa.field("at", pa.timestamp("us", tz="UTC")),
                        pa.field("tags", pa.list_(pa.string()))], metadata={"origin": "test"})
    config = TableConfig.from_arrow_ipc("a.b", schema_ipc(schema))
    back = pa.ipc.open_stream(config.arrow_schema_ipc).schema
    assert [(f.name, f.type, f.nullable) for f in back] == [(f.name, f.type, f.nullable) for f in schema]
    assert back.field("n").metadata == {b"unit": b"ms"}
    rebuilt = TableConfig.from_arrow_ipc("a.b", config.arrow_schema_ipc)
    assert rebuilt.arrow_schema_ipc == config.arrow_schema_ipc


def test_a_stream_with_batches_is_read_for_its_schema():
    sink = pa.BufferOutputStream()
    batch = pa.record_batch({"n": [1, 2]})
    with pa.ipc.new_stream(sink, batch.schema) as writer:
        writer.write_batch(batch)
    config = TableConfig.from_arrow_ipc("a.b", sink.getvalue().to_pybytes())
    assert pa.ipc.open_stream(config.arrow_schema_ipc).schema.names == ["n"]


def test_schema_ipc_refusals():
    with pytest.raises(TypeError, match="schema_ipc"):
        TableConfig.from_arrow_ipc("a.b", bytearray(schema_ipc(pa.schema([("n", pa.int64())]))))
    error = velk_error(TableConfig.from_arrow_ipc, "a.b", b"")
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.message == "schema_ipc is invalid: " + error.details["reason"]
    reserved = velk_error(TableConfig.from_arrow_ipc, "a.b", schema_ipc(pa.schema([("velk_x", pa.int64())])))
    assert reserved.code == "VELK_ZORV_400_GANDREL_RESERVED_COLUMN"


@pytest.mark.parametrize("field, column, data_type", [
    (pa.field("d", pa.dictionary(pa.int8(), pa.string())), "d", "Dictionary(Int8, Utf8)"),
    (pa.field("s", pa.struct([pa.field("tag", pa.dictionary(pa.int32(), pa.int64()))])), "s.tag",
     "Dictionary(Int32, Int64)"),
    (pa.field("h", pa.float16()), "h", "Float16"),
    (pa.field("xs", pa.list_(pa.field("item", pa.struct([pa.field("payload", pa.uint64())])))), "xs.item.payload",
     "UInt64"),
    (pa.field("at", pa.timestamp("ms", tz="Europe/Paris")), "at", 'Timestamp(Millisecond, Some("Europe/Paris"))'),
])
def test_columns_without_a_table_type_name_their_path_and_arrow_type(field, column, data_type):
    error = velk_error(TableConfig.from_arrow_ipc, "a.b", schema_ipc(pa.schema([field])))
    assert error.details == {"variant": "unsupported_type", "data": {"field": column, "data_type": data_type}}


def test_open_json_columns_keep_their_variant_extension():
    config = TableConfig.from_json_schema("a.b", json.dumps({"type": "object", "properties": {"doc": {}}}))
    field = pa.ipc.open_stream(config.arrow_schema_ipc).schema.field("doc")
    assert field.metadata[b"ARROW:extension:name"] == b"arrow.parquet.variant"


def test_the_class_has_no_constructor():
    with pytest.raises(TypeError):
        TableConfig()


def test_list_tables_gives_entries_in_declared_order(client):
    entries = Gandrel(client=client).list_tables()
    assert [list(entry) for entry in entries] == [
        ["namespace", "name", "table_uid", "status", "fingerprint", "registered_at", "updated_at"]]
    assert (entries[0]["namespace"], entries[0]["name"]) == ("zorv.eval", "observations")


def test_describe_table_leaves_out_absent_members(client):
    description = Gandrel(client=client).describe_table("zorv.eval", "observations")
    assert list(description)[:3] == ["entry", "user_fields", "correlation_fields"]
    assert "physical_layout" in description
    assert "compaction_type" not in description and "canonical_physical_fingerprint" not in description


def test_describe_table_of_an_unknown_table_is_not_found(client):
    error = velk_error(Gandrel(client=client).describe_table, "no", "such")
    assert error.code == "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"
