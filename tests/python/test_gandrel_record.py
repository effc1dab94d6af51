"""`record` of velk._velk.observe and `timestamp_format` of velk._velk."""

import json

import pytest

import velk
import velk._velk as native
from velk._velk.gandrel import Gandrel
from velk._velk.observe import record
from gandrel_support import bare_environment, client, events_table, ingest_peer, platform, received_rows  # noqa: F401

V7 = "01890a5d-ac96-774b-bcce-b302099a8057"
SCHEMA = json.dumps({"type": "object", "properties": {"step": {"type": "integer"}, "label": {"type": "string"}}})


def velk_error(call, *args, **kwargs):
    with pytest.raises(velk.VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


def test_the_module_lists_its_classes_and_record():
    import velk._velk.gandrel as gandrel
    import velk._velk.observe as observe
    assert {"Gandrel", "TableConfig"} <= set(dir(gandrel))
    assert callable(observe.record)
    assert observe.record.__text_signature__ == "(gandrel, table, schema, row, card_uid=None, run_id=None)"


def test_record_writes_to_its_own_table_and_leaves_the_binding(client, ingest_peer):
    handle = Gandrel(events_table("c.d"), client=client)
    assert record(handle, "a.b", SCHEMA, json.dumps({"step": 4, "label": "x"}), card_uid=V7, run_id="r") is None
    assert handle.table.fqn == "c.d"
    handle.flush()
    assert [(row["step"], row["label"], row["card_uid"], row["run_id"]) for row in received_rows(ingest_peer, "a.b")] \
        == [(4, "x", V7, "r")]


def test_a_table_keeps_the_columns_of_its_first_record(client, ingest_peer):
    handle = Gandrel(client=client)
    record(handle, "a.b", SCHEMA, json.dumps({"step": 1}))
    other = json.dumps({"type": "object", "properties": {"other": {"type": "string"}}})
    record(handle, "a.b", other, json.dumps({"step": 2, "label": "first columns"}))
    record(handle, "a.b", other, json.dumps({"other": "not a column of the first schema"}))
    assert handle.dropped == 1
    handle.flush()
    assert [(row["step"], row["label"]) for row in received_rows(ingest_peer, "a.b")] == [
        (1, None), (2, "first columns")]
    assert "other" not in received_rows(ingest_peer, "a.b")[0]


@pytest.mark.parametrize("row", ["{", "5", "[1]"])
def test_a_row_that_is_not_a_json_object_is_dropped_and_counted(client, row):
    handle = Gandrel(client=client)
    assert record(handle, "a.b", SCHEMA, row) is None
    assert handle.dropped == 1


def test_a_row_over_the_message_ceiling_is_dropped_at_record_and_the_flush_sends_the_rest(client, ingest_peer):
    handle = Gandrel(client=client)
    too_large = json.dumps({"step": 1, "label": "x" * 4_194_304})
    assert record(handle, "a.b", SCHEMA, too_large) is None
    assert handle.dropped == 1
    record(handle, "a.b", SCHEMA, json.dumps({"step": 2, "label": "small"}))
    handle.flush()
    assert [(row["step"], row["label"]) for row in received_rows(ingest_peer, "a.b")] == [(2, "small")]
    assert handle.dropped == 1


def test_record_after_shutdown_counts_a_drop(client):
    handle = Gandrel(events_table(), client=client)
    handle.shutdown()
    record(handle, "a.b", SCHEMA, "{}")
    assert handle.dropped == 1


def test_schema_errors_come_before_the_connection(bare_environment):  # noqa: F811
    handle = Gandrel()
    error = velk_error(record, handle, "a.b", "{", "{}")
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.message.startswith("schema is invalid: ")
    assert error.details["field"] == "schema"
    assert velk_error(record, handle, "a.b", "{}", "{}").code == "VELK_ZORV_400_SCHEMA_PARSE"
    # A valid schema reaches the connection, which has no credential here.
    assert velk_error(record, handle, "a.b", SCHEMA, "{}").code == "VELK_CLIENT_401_NO_CREDENTIALS"
    assert velk_error(record, handle, "a.b", SCHEMA, "{}", card_uid="bad").code == "VELK_CLIENT_401_NO_CREDENTIALS"


def test_an_invalid_card_uid_on_a_connected_handle_is_refused(client):
    error = velk_error(record, Gandrel(client=client), "a.b", SCHEMA, "{}", card_uid="bad")
    assert error.message == "card_uid is invalid: identifier must be a UUIDv7"


def test_record_argument_types(bare_environment):  # noqa: F811
    with pytest.raises(TypeError, match="gandrel"):
        record(object(), "a.b", SCHEMA, "{}")
    with pytest.raises(TypeError, match="row"):
        record(Gandrel(), "a.b", SCHEMA, {})


@pytest.mark.parametrize("kind, expected", [
    ("TIMESTAMP_NTZ", "timestamp-ntz"), ("TIMESTAMP_LTZ", "date-time"), ("TIMESTAMP_TZ", "timestamp-tz"),
    ("timestamp_ntz", None), ("", None)])
def test_timestamp_format(kind, expected):
    assert native.timestamp_format(kind) == expected


def test_timestamp_format_takes_text_only():
    with pytest.raises(TypeError, match="kind"):
        native.timestamp_format(1)
    assert native.timestamp_format.__doc__.splitlines()[0] == \
        "The JSON Schema `format` a Velk timestamp type declares itself with."
