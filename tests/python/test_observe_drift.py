"""Runs over a hydrated state and drift observations end to end: the writer
started against the platform and the ingest service, rows reaching the
service with their card and run, PRODUCER spans, and the refusals in order.

The observation probe holds the gandrel client's generated protobuf code,
which a process may load once, as velk._velk does: these tests run in a
process of their own, with a `velk` package holding only `velk.otel`."""

import ast
import dataclasses
import json
import math

import pytest
from opentelemetry import trace
from observe_support import IngestPeer, isolated_only, outside_isolation, probe, run_isolated, spans  # noqa: F401


@outside_isolation
def test_in_a_process_of_its_own(tmp_path):
    run_isolated(__file__, tmp_path)


@pytest.fixture
def world(probe, fake_peer, tmp_path):
    platform = fake_peer(dialect="platform_auth+gandrel_tables+observation_tables")
    ingest = IngestPeer()
    uids = probe.write_observe_bundle(str(tmp_path / "bundle"))

    def new_state():
        return probe.ObserveState(str(tmp_path / "bundle"), platform.origin, f"http://127.0.0.1:{ingest.port}",
                                     platform.ca_file)

    yield new_state, ingest, uids, platform
    ingest.stop()


def raw(text):
    return ast.literal_eval(text)


def rows_of(ingest):
    """Each row the peer took, once: a batch sent again after a slow answer
    carries the same rows (its record ids and times included)."""
    rows = {}
    for call in ingest.requests():
        for row in call["rows"]:
            rows.setdefault(json.dumps(row, sort_keys=True), row)
    return list(rows.values())


@isolated_only
def test_runs_share_their_id_across_sibling_views(world):
    new_state, _, _, _ = world
    state = new_state()
    root = state.run()
    assert root.alias == "root"
    helper = root.for_card("helper")
    again = helper.for_card("helper")
    assert (helper.run_id, again.run_id) == (root.run_id, root.run_id)
    assert again is not helper and again.alias == "helper"
    assert state.run("helper").run_id != state.run("helper").run_id
    assert len(root.run_id) == 36 and root.run_id[14] == "7"
    first, second = root.observe, root.observe
    assert first is not second
    with pytest.raises(TypeError, match="alias"):
        root.for_card(3)
    with pytest.raises(Exception) as unknown:
        root.for_card("nope")
    assert unknown.value.code == "VELK_SDK_404_UNKNOWN_ALIAS"
    assert root.for_card("service").run_id == root.run_id
    with pytest.raises(Exception) as not_opened:
        state.run("nope")
    assert not_opened.value.code == "VELK_SDK_404_UNKNOWN_ALIAS"


@isolated_only
def test_with_blocks_tie_spans_to_the_card_and_run(world, spans):
    new_state, _, uids, _ = world
    view = new_state().run("helper")
    spans.clear()
    tracer = trace.get_tracer("test")
    with view as entered:
        assert entered is view
        with view:
            pass
        with tracer.start_as_current_span("inside"):
            pass
    with tracer.start_as_current_span("outside"):
        pass
    with pytest.raises(KeyError):
        with view:
            raise KeyError("unchanged")
    assert view.__exit__() is False
    finished = {span.name: dict(span.attributes) for span in spans.get_finished_spans()}
    assert finished["inside"] == {"velk.card_uid": uids["helper"], "velk.run_id": view.run_id}
    assert "velk.card_uid" not in finished["outside"]


@isolated_only
def test_drift_rows_reach_the_service_with_card_run_and_producer_span(world, spans):
    new_state, ingest, uids, _ = world
    state = new_state()
    state.start_gandrel()
    view = state.run("helper")
    spans.clear()
    tracer = trace.get_tracer("test")
    with tracer.start_as_current_span("caller") as caller:
        view.observe.drift({"b": 2, "a": True, "c": 0.5, "d": "x"},
                           session_id="{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")
    state.flush()
    rows = rows_of(ingest)
    assert [row["series"] for row in rows] == ["a", "b", "c", "d"]
    assert [(row["num_value"], row["str_value"]) for row in rows] == [
        (None, "true"), (2.0, "2"), (0.5, "0.5"), (None, "x")]
    assert {row["card_uid"] for row in rows} == {uids["helper"]}
    assert {row["run_id"] for row in rows} == {view.run_id}
    assert {row["session_id"] for row in rows} == {"6ba7b810-9dad-11d1-80b4-00c04fd430c8"}
    assert len({row["record_id"] for row in rows}) == 1 and len({row["created_at"] for row in rows}) == 1
    producers = [span for span in spans.get_finished_spans() if span.name == "gandrel.enqueue"]
    assert len(producers) == 1
    producer = producers[0]
    assert producer.kind == trace.SpanKind.PRODUCER
    assert dict(producer.attributes) == {"messaging.system": "gandrel", "messaging.operation.type": "create",
                                         "messaging.destination.name": "zorv.drift.observations"}
    assert producer.parent.span_id == caller.get_span_context().span_id
    state.shutdown()


@dataclasses.dataclass
class Features:
    latency: float
    ok: bool


@isolated_only
def test_drift_refusals_come_before_the_writers_phase(world):
    new_state, ingest, _, _ = world
    state = new_state()
    observe = state.run().observe
    cases = [
        ({}, "VELK_SDK_400_INVALID_OBSERVATION", "drift features must name at least one feature"),
        ({"a": math.nan}, "VELK_SPEC_400_VALIDATION", None),
        ([1], "VELK_SPEC_400_VALIDATION", None),
        ({"a": 18446744073709551616}, "VELK_SDK_400_INVALID_OBSERVATION",
         "integer feature exceeds exact Float64 range"),
        ({"a": 1}, "VELK_SDK_400_GANDREL_NOT_STARTED", "call start_gandrel before observing"),
    ]
    for features, code, message in cases:
        with pytest.raises(Exception) as refused:
            observe.drift(features)
        assert refused.value.code == code, features
        if message:
            assert refused.value.message == message
    with pytest.raises(Exception) as bad_session:
        observe.drift({"a": 1}, session_id="abc")
    assert bad_session.value.message.startswith("session_id is not a UUID: ")
    with pytest.raises(TypeError, match="session_id"):
        observe.drift({"a": 1}, session_id=5)
    state.start_gandrel()
    observe.drift(Features(latency=1.5, ok=True))
    state.shutdown()
    with pytest.raises(Exception) as closed:
        observe.drift({"a": 1})
    assert closed.value.code == "VELK_SDK_409_GANDREL_CLOSED"
    assert [row["series"] for row in rows_of(ingest)] == ["latency", "ok"]


@isolated_only
def test_lifecycle_errors_and_the_provider_flush(world):
    new_state, _, _, _ = world
    state = new_state()
    with pytest.raises(Exception) as small:
        state.start_gandrel(8388607)
    assert small.value.code == "VELK_CLIENT_400_CONFIG_INVALID"
    state.start_gandrel(8388608)
    with pytest.raises(Exception) as twice:
        state.start_gandrel()
    assert twice.value.code == "VELK_SDK_409_GANDREL_ALREADY_STARTED"

    class FalseProvider:
        def force_flush(self):
            return False

    state.set_tracer_provider(FalseProvider())
    with pytest.raises(Exception) as timed_out:
        state.flush()
    assert timed_out.value.code == "VELK_SDK_504_TELEMETRY_FLUSH_TIMEOUT"
    assert timed_out.value.details == {"stage": "opentelemetry", "cause": "force_flush returned false",
                                       "native_code": None}
    with pytest.raises(Exception):
        state.shutdown()
    with pytest.raises(Exception) as closed:
        state.start_gandrel()
    assert closed.value.code == "VELK_SDK_409_GANDREL_CLOSED"


@isolated_only
def test_eval_rows_carry_context_media_and_the_resolved_trace(world, spans):
    new_state, ingest, uids, _ = world
    state = new_state()
    state.start_gandrel()
    observe = state.run("helper").observe
    media = [{"id": "a", "kind": "image", "uri": "s3://b/a.png"},
             {"kind": "document", "uri": "file:///d.pdf", "id": "doc-1", "media_type": "application/pdf"}]
    observe.eval({"question": "q", "nested": {"k": [1, 2]}}, media=media, trace_id="A" * 32,
                 session_id="6ba7b810-9dad-11d1-80b4-00c04fd430c8")
    tracer = trace.get_tracer("test")
    with tracer.start_as_current_span("active") as active:
        observe.eval(Features(latency=2.0, ok=False), media=[])
        observe.eval({"only": "trace"}, trace_id="0" * 31 + "1")
    observe.eval({"none": True})
    state.flush()
    rows = rows_of(ingest)
    assert len(rows) == 4
    first, inside, explicit, outside = rows
    # The service reports binary and Variant cells as the repr of their bytes.
    assert b"question" in raw(first["context"]["metadata"]) and b"q" in raw(first["context"]["value"])
    media_value = raw(first["media"]["value"])
    assert b"media_type" in raw(first["media"]["metadata"])
    assert media_value.index(b"s3://b/a.png") < media_value.index(b"doc-1")
    assert raw(first["trace_id"]) == bytes.fromhex("aa" * 16) and first["span_id"] is None
    assert first["session_id"] == "6ba7b810-9dad-11d1-80b4-00c04fd430c8"
    assert first["card_uid"] == uids["helper"]
    context = active.get_span_context()
    assert raw(inside["trace_id"]) == context.trace_id.to_bytes(16, "big")
    assert raw(inside["span_id"]) == context.span_id.to_bytes(8, "big")
    assert inside["media"] is None
    assert raw(explicit["trace_id"]) == bytes(15) + b"\x01" and explicit["span_id"] is None
    assert outside["trace_id"] is None and outside["span_id"] is None
    state.shutdown()


@isolated_only
def test_eval_refusals_come_before_the_writers_phase(world):
    new_state, _, _, _ = world
    observe = new_state().run().observe
    cases = [
        (dict(context=[1]), "VELK_SPEC_400_VALIDATION", "context is invalid: "),
        (dict(context={}, media=({"id": "a", "kind": "image", "uri": "u"},)), "VELK_SPEC_400_VALIDATION",
         "media is invalid: expected a list of media descriptors"),
        (dict(context={}, media=[{"id": "a", "kind": "video", "uri": "u"}]), "VELK_SPEC_400_VALIDATION",
         "observe.eval media is invalid: "),
        (dict(context={}, media=[{"id": "Ab", "kind": "image", "uri": "u"}]), "VELK_SPEC_400_VALIDATION",
         "observe.eval media is invalid: identifier must match"),
        (dict(context={}, media=[{"id": "ab", "kind": "image"}]), "VELK_SPEC_400_VALIDATION",
         "observe.eval media is invalid: "),
        (dict(context={}, trace_id="a" * 31), "VELK_SPEC_400_VALIDATION", "trace_id hex length must be 32, got 31"),
        (dict(context={}, trace_id="0" * 32), "VELK_SPEC_400_VALIDATION",
         "trace_id all-zero is the OTel invalid sentinel"),
        (dict(context={}, trace_id="a" * 32, span_id="0" * 16), "VELK_SPEC_400_VALIDATION",
         "span_id all-zero is the OTel invalid sentinel"),
        (dict(context={}, span_id="a" * 16), "VELK_SPEC_400_VALIDATION",
         "eval_record_observation.span_id requires trace_id"),
        (dict(context={}), "VELK_SDK_400_GANDREL_NOT_STARTED", "call start_gandrel before observing"),
    ]
    for arguments, code, message in cases:
        context = arguments.pop("context")
        with pytest.raises(Exception) as refused:
            observe.eval(context, **arguments)
        assert refused.value.code == code, arguments
        assert refused.value.message.startswith(message), (arguments, refused.value.message)
    with pytest.raises(Exception) as missing_uri:
        observe.eval({}, media=[{"id": "ab", "kind": "image"}])
    assert "uri" in missing_uri.value.message
    with pytest.raises(TypeError, match="trace_id"):
        observe.eval({}, trace_id=1)
