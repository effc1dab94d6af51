"""Registering the active table, binding a registered table by name and
fetching a registered table's config, against the platform peer's table
registry."""

import json

import pyarrow as pa
import pytest

import velk
from gandrel_support import (Gandrel, TableConfig, bare_environment, client, events_table, ingest_peer,  # noqa: F401
                             platform)

LAYOUT = {"partition_granularity": "day", "time_column": "ts",
          "sort_keys": [{"column": "step", "direction": "desc", "null_order": "last"}], "bloom_columns": ["label"]}


def velk_error(call, *args, **kwargs):
    with pytest.raises(velk.VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


def sent(platform, method, prefix):  # noqa: F811
    return [request for request in platform.requests()
            if request["method"] == method and request["target"].startswith(prefix)]


def arrow_schema(config):
    return pa.ipc.open_stream(config.arrow_schema_ipc).schema


def test_register_without_a_binding_sends_nothing(client, platform):  # noqa: F811
    error = velk_error(Gandrel(client=client).register)
    assert error.code == "VELK_ZORV_412_NO_ACTIVE_TABLE"
    assert sent(platform, "POST", "/v1/gandrel/tables") == []


def test_registering_twice_creates_then_finds_and_resolves_the_binding(client):  # noqa: F811
    passed = events_table("reg.events")
    handle = Gandrel(passed, client=client)
    assert handle.register() == "created"
    resolved = handle.table.resolved
    assert isinstance(resolved, tuple) and len(resolved) == 2 and all(isinstance(part, str) for part in resolved)
    assert passed.resolved is None, "the caller's object stays inert"

    other = Gandrel(events_table("reg.events"), client=client)
    assert other.register() == "already_exists"
    assert other.table.resolved == resolved


def test_registering_another_declaration_of_a_name_is_refused(client):  # noqa: F811
    Gandrel(events_table("reg.clash"), client=client).register()
    narrower = TableConfig.from_json_schema("reg.clash", json.dumps({"type": "object", "properties": {
        "step": {"type": "integer"}}}))
    handle = Gandrel(narrower, client=client)
    assert velk_error(handle.register).code == "VELK_ZORV_409_GANDREL_FINGERPRINT_MISMATCH"
    assert handle.table.resolved is None


def test_a_registered_table_is_described_with_its_layout_and_identity(client):  # noqa: F811
    declared = TableConfig.from_json_schema("reg.layout", json.dumps({"type": "object", "properties": {
        "step": {"type": "integer"}, "label": {"type": "string"}, "ts": {"type": "string", "format": "date-time"}}}),
        layout_json=json.dumps(LAYOUT), compaction_target_file_size_bytes=1 << 20, compaction_type="full")
    handle = Gandrel(declared, client=client)
    handle.register()

    fetched = TableConfig.describe("reg.layout", client=client)
    assert fetched.fqn == "reg.layout"
    assert fetched.resolved == handle.table.resolved
    assert fetched.compaction_type == "full"
    assert fetched.compaction_target_file_size_bytes == 1 << 20
    assert arrow_schema(fetched).equals(arrow_schema(declared))
    assert handle.describe_table("reg", "layout")["physical_layout"] == LAYOUT


def test_describe_refusals(client, platform):  # noqa: F811
    assert velk_error(TableConfig.describe, "ops", client=client).code == "VELK_ZORV_400_SCHEMA_PARSE"
    assert sent(platform, "GET", "/v1/gandrel/tables/") == []
    assert velk_error(TableConfig.describe, "no.such", client).code == "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"
    with pytest.raises(TypeError):
        TableConfig.describe(1)
    with pytest.raises(TypeError):
        TableConfig.describe("a.b", client="not a client")


def test_describe_without_a_client_uses_the_ambient_chain(bare_environment):  # noqa: F811
    assert velk_error(TableConfig.describe, "a.b").code == "VELK_CLIENT_401_NO_CREDENTIALS"


def test_use_table_by_name_binds_the_fetched_config(client):  # noqa: F811
    handle = Gandrel(events_table("bind.before"), client=client)
    assert handle.use_table_by_name("zorv.eval.observations") is None
    bound = handle.table
    assert bound.fqn == "zorv.eval.observations"
    assert bound.resolved == ("tbl-1", "fp-1")
    assert arrow_schema(bound).names == ["score"]
    previous = handle.use_table(events_table("bind.after"))
    assert previous.fqn == "zorv.eval.observations"


def test_use_table_by_name_failures_keep_the_binding(client, platform):  # noqa: F811
    handle = Gandrel(events_table("bind.kept"), client=client)
    assert velk_error(handle.use_table_by_name, "ops").code == "VELK_ZORV_400_SCHEMA_PARSE"
    assert sent(platform, "GET", "/v1/gandrel/tables/") == []
    assert velk_error(handle.use_table_by_name, "ops.absent").code == "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"
    assert handle.table.fqn == "bind.kept"
    with pytest.raises(TypeError):
        handle.use_table_by_name(None)
