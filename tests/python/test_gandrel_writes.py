"""The Python Gandrel against the loopback ingest peer (InsertBatch) and the
platform peer (token, table registry): lazy connection, binding, inserts,
direct batch writes, flush and shutdown. Every write is read back by
pyarrow from what the ingest peer received."""

import json
import threading
import uuid

import pyarrow as pa
import pytest

import velk
from gandrel_support import (Gandrel, TableConfig, bare_environment, client, events_table, ingest_peer,  # noqa: F401
                             platform, received_rows)

V7 = "01890a5d-ac96-774b-bcce-b302099a8057"
V4 = str(uuid.UUID("6fa459ea-ee8a-4ca4-894e-db77e160355e"))


def velk_error(call, *args, **kwargs):
    with pytest.raises(velk.VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


def ipc_of(*batches):
    sink = pa.BufferOutputStream()
    schema = batches[0].schema if batches else pa.schema([("step", pa.int64())])
    with pa.ipc.new_stream(sink, schema) as writer:
        for batch in batches:
            writer.write_batch(batch)
    return sink.getvalue().to_pybytes()


def test_a_new_handle_is_offline_until_its_first_server_operation(bare_environment):  # noqa: F811
    # No client and no credential anywhere: reading local state must not try to connect.
    handle = Gandrel()
    assert handle.table is None
    assert handle.dropped == 0
    assert handle.producer_count == 0
    assert velk_error(handle.flush).code == "VELK_CLIENT_401_NO_CREDENTIALS"


def test_a_budget_below_two_messages_is_refused_at_each_connection_attempt(client, ingest_peer):
    handle = Gandrel(client=client, client_byte_limit_bytes=0)
    for _ in range(2):
        assert velk_error(handle.insert, "{}").code == "VELK_CLIENT_400_CONFIG_INVALID"
    assert velk_error(Gandrel.connect, client=client, client_byte_limit_bytes=8_388_607).code == \
        "VELK_CLIENT_400_CONFIG_INVALID"
    Gandrel.connect(client=client, client_byte_limit_bytes=8_388_608)
    assert ingest_peer.requests() == []


@pytest.mark.parametrize("value", [-1, 2**64])
def test_a_budget_outside_the_unsigned_range_is_an_argument_error(value):
    with pytest.raises(OverflowError):
        Gandrel(client_byte_limit_bytes=value)


def test_bindings_are_copies_and_use_table_returns_the_previous_one(bare_environment):  # noqa: F811
    handle = Gandrel()
    first, second = events_table("ops.first"), events_table("ops.second")
    assert handle.use_table(first) is None
    previous = handle.use_table(second)
    assert previous is not first and previous.fqn == "ops.first"
    assert handle.table.fqn == "ops.second"
    assert handle.table is not handle.table
    with pytest.raises(TypeError, match="table"):
        handle.use_table(None)


def test_the_pending_binding_survives_a_failed_connection_and_moves_on_success(client, ingest_peer):
    broken = Gandrel(events_table(), client=client, client_byte_limit_bytes=1)
    assert velk_error(broken.flush).code == "VELK_CLIENT_400_CONFIG_INVALID"
    assert broken.table.fqn == "ops.events"

    handle = Gandrel(events_table(), client=client)
    handle.insert(json.dumps({"step": 1, "label": "one"}))
    assert handle.use_table(events_table("ops.other")).fqn == "ops.events"
    assert handle.table.fqn == "ops.other"
    handle.insert(json.dumps({"step": 2, "label": "two"}))
    handle.flush()
    assert [row["step"] for row in received_rows(ingest_peer, "ops.events")] == [1]
    assert [row["step"] for row in received_rows(ingest_peer, "ops.other")] == [2]
    assert handle.producer_count == 2


def test_connect_with_a_table_binds_it(client):
    handle = Gandrel.connect(events_table(), client=client)
    assert handle.table.fqn == "ops.events"


def test_inserted_rows_arrive_with_their_correlation_after_flush(client, ingest_peer):
    handle = Gandrel(events_table(), client=client)
    handle.insert(json.dumps({"step": 1, "label": "a", "payload": {"k": [1, 2]}}), card_uid=V7, run_id="")
    handle.insert(json.dumps({"step": 2}), run_id="run-7")
    handle.flush()
    rows = received_rows(ingest_peer)
    assert [(row["step"], row["label"], row["card_uid"], row["run_id"]) for row in rows] == [
        (1, "a", V7, ""), (2, None, None, "run-7")]


@pytest.mark.parametrize("card_uid", [V4, "not-a-uuid", ""])
def test_a_card_uid_other_than_a_uuid_v7_is_refused_before_connecting(bare_environment, card_uid):  # noqa: F811
    error = velk_error(Gandrel(events_table()).insert, "{}", card_uid=card_uid)
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.message == "card_uid is invalid: identifier must be a UUIDv7"
    assert error.details == {"field": "card_uid", "reason": "identifier must be a UUIDv7"}


def test_a_uuid_v7_card_uid_is_kept_as_written(client, ingest_peer):
    handle = Gandrel(events_table(), client=client)
    handle.insert(json.dumps({"step": 1}), card_uid=V7.upper())
    handle.flush()
    assert received_rows(ingest_peer)[0]["card_uid"] == V7.upper()


def test_insert_without_a_binding_connects_then_fails(client):
    handle = Gandrel(client=client)
    assert velk_error(handle.insert, "{}").code == "VELK_ZORV_412_NO_ACTIVE_TABLE"
    handle.use_table(events_table())
    handle.insert("{}")
    assert handle.producer_count == 1


def test_insert_argument_types(bare_environment):  # noqa: F811
    handle = Gandrel(events_table())
    with pytest.raises(TypeError, match="run_id"):
        handle.insert("{}", run_id=5)
    with pytest.raises(TypeError, match="row"):
        handle.insert(b"{}")


def test_a_row_that_is_not_json_is_a_schema_parse_error(client):
    handle = Gandrel(events_table(), client=client)
    assert velk_error(handle.insert, "{").code == "VELK_ZORV_400_SCHEMA_PARSE"


def test_write_batch_sends_one_batch_to_a_named_table_without_a_binding(client, ingest_peer):
    handle = Gandrel(client=client)
    batch = pa.record_batch({"step": pa.array([1, 2, 3], pa.int32()), "name": ["a", None, "c"]})
    assert handle.write_batch("metrics.samples", ipc_of(batch)) is None
    assert handle.table is None
    calls = ingest_peer.requests()
    assert [call["table"] for call in calls] == ["metrics.samples"]
    assert calls[0]["rows"] == batch.to_pylist()


@pytest.mark.parametrize("payload, reason", [
    (b"", None),
    (ipc_of(), "Arrow IPC stream carries no batch"),
    (ipc_of(pa.record_batch({"step": [1]}), pa.record_batch({"step": [2]})),
     "one write carries exactly one Arrow batch"),
])
def test_write_batch_refuses_anything_but_one_batch_before_connecting(bare_environment, payload, reason):  # noqa: F811
    error = velk_error(Gandrel().write_batch, "a.b", payload)
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.details["field"] == "batch_ipc"
    if reason is not None:
        assert error.details["reason"] == reason
    assert error.message == "batch_ipc is invalid: " + error.details["reason"]


def test_write_batch_takes_bytes_only(bare_environment):  # noqa: F811
    with pytest.raises(TypeError, match="batch_ipc"):
        Gandrel().write_batch("a.b", bytearray(ipc_of(pa.record_batch({"step": [1]}))))


def test_after_shutdown_writes_are_refused_and_earlier_rows_are_durable(client, ingest_peer):
    handle = Gandrel(events_table(), client=client)
    handle.insert(json.dumps({"step": 1}))
    handle.shutdown()
    assert [row["step"] for row in received_rows(ingest_peer)] == [1]
    assert velk_error(handle.insert, "{}").code == "VELK_CLIENT_429_QUEUE_FULL"
    batch = ipc_of(pa.record_batch({"step": [1]}))
    assert velk_error(handle.write_batch, "a.b", batch).code == "VELK_CLIENT_429_QUEUE_FULL"
    assert handle.dropped == 0


def test_flush_on_a_never_connected_handle_connects_and_returns(client, ingest_peer):
    assert Gandrel(client=client).flush() is None


def test_concurrent_first_operations_make_one_connection(client, platform):
    handle = Gandrel(events_table(), client=client)
    errors = []

    def work():
        try:
            handle.insert("{}")
        except Exception as error:  # pragma: no cover - reported below
            errors.append(error)

    threads = [threading.Thread(target=work) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    assert handle.producer_count == 1
    assert len([r for r in platform.requests() if r["target"] == "/auth/token"]) == 1


def test_an_insert_records_its_producer_span_and_the_batch_links_to_it(client, ingest_peer):
    from opentelemetry import trace
    from opentelemetry.sdk.trace import TracerProvider
    from opentelemetry.sdk.trace.export import SimpleSpanProcessor
    from opentelemetry.sdk.trace.export.in_memory_span_exporter import InMemorySpanExporter

    # The process's provider may be set already (it can be set once): the
    # exporter joins whichever SDK provider is current.
    if not hasattr(trace.get_tracer_provider(), "add_span_processor"):
        trace.set_tracer_provider(TracerProvider())
    memory = InMemorySpanExporter()
    trace.get_tracer_provider().add_span_processor(SimpleSpanProcessor(memory))

    handle = Gandrel(events_table(), client=client)
    with trace.get_tracer("test").start_as_current_span("caller") as caller:
        handle.insert(json.dumps({"step": 1}))
    handle.flush()
    producers = [span for span in memory.get_finished_spans() if span.name == "gandrel.enqueue"]
    assert len(producers) == 1
    producer = producers[0]
    assert producer.kind == trace.SpanKind.PRODUCER
    assert dict(producer.attributes) == {"messaging.system": "gandrel", "messaging.operation.type": "create",
                                         "messaging.destination.name": "ops.events"}
    assert producer.parent.span_id == caller.get_span_context().span_id
    links = [link for call in ingest_peer.requests() if call.get("table") == "ops.events" for link in call["links"]]
    assert {(link["trace_id"], link["span_id"]) for link in links} == {
        (format(producer.context.trace_id, "032x"), format(producer.context.span_id, "016x"))}
