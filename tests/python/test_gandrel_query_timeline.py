"""The trace timeline through the Python Gandrel against the platform peer's
small span table: span dicts in timeline order with their keys in record
order, the id checks made before any connection, and the failures of a read."""

import base64
import json

import pytest

import velk
from velk._velk.gandrel import Gandrel
from gandrel_support import bare_environment, client, ingest_peer, platform  # noqa: F401

T1 = "0af7651916cd43dd8448eb211c80319c"
T2 = "11111111111111111111111111111111"
KEYS = ["trace_id", "span_id", "parent_span_id", "flags", "trace_state", "name", "kind", "start_time", "end_time",
        "duration_ms", "status", "attributes", "dropped_attributes_count", "events", "dropped_events_count", "links",
        "dropped_links_count", "scope", "resource"]
SCOPE = {"name": "velk.scope", "attributes": {}}
RESOURCE = {"service_name": "svc", "attributes": {}}


def velk_error(call, *args, **kwargs):
    with pytest.raises(velk.VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


def test_a_trace_and_the_traces_linking_to_it_in_start_order(client):
    timeline = Gandrel(client=client).trace_timeline(T1)
    assert [(span["trace_id"], span["span_id"]) for span in timeline] == [
        (T2, "0000000000000003"), (T1, "0000000000000001"), (T1, "0000000000000002")]
    linking, root, child = timeline
    assert list(root) == [key for key in KEYS if key != "parent_span_id"]
    assert list(child) == KEYS
    assert root == {
        "trace_id": T1, "span_id": "0000000000000001", "flags": 1, "trace_state": "", "name": "op-01",
        "kind": "server", "start_time": "2025-03-01T10:00:00.250Z", "end_time": "2025-03-01T10:00:00.249999999Z",
        "duration_ms": 0, "status": {"code": "ok"}, "attributes": {}, "dropped_attributes_count": 0, "events": [],
        "dropped_events_count": 0, "links": [], "dropped_links_count": 0, "scope": SCOPE, "resource": RESOURCE}
    assert (child["parent_span_id"], child["kind"], child["flags"], child["duration_ms"], child["status"]) == (
        "0000000000000001", "internal", 0, 1, {"code": "error"})
    assert list(child["attributes"].items()) == [("a", 2), ("b", 1)]
    assert linking["status"] == {"code": "error", "description": "boom"}
    assert linking["events"] == [{"timestamp": "2025-03-01T10:00:00.150Z", "name": "retry", "attributes": {},
                                  "dropped_attributes_count": 1}]
    assert linking["links"] == [{"trace_id": T1, "span_id": "0000000000000001", "trace_state": "k=v", "flags": 1,
                                 "attributes": {"a": 2, "b": 1}, "dropped_attributes_count": 0}]


def test_the_id_is_bound_in_lower_case_by_keyword_or_position(client, platform):
    handle = Gandrel(client=client)
    assert handle.trace_timeline(trace_id=T1.upper()) == handle.trace_timeline(T1)
    bound = [json.loads(base64.b64decode(request["body_b64"]))["params"]
             for request in platform.requests() if request["target"] == "/v1/query"]
    assert bound == [[T1], [T1]]


@pytest.mark.parametrize("trace_id", ["33333333333333333333333333333333", "40400000000000000000000000000000"])
def test_an_unknown_trace_or_a_missing_span_table_is_empty(client, trace_id):
    assert Gandrel(client=client).trace_timeline(trace_id) == []


@pytest.mark.parametrize("trace_id, message", [
    ("0" * 32, "trace_id all-zero is the OTel invalid sentinel"),
    ("0" * 31, "trace_id hex length must be 32, got 31"),
    ("g" + "0" * 31, "invalid hex character: 'g'"),
    ("0" * 31 + "g", "invalid hex character: 'g'"),
])
def test_a_malformed_id_is_refused_before_connecting(bare_environment, trace_id, message):  # noqa: F811
    error = velk_error(Gandrel().trace_timeline, trace_id)
    assert (error.code, error.message) == ("VELK_SPEC_400_VALIDATION", message)


def test_arguments_are_those_of_the_signature(bare_environment):  # noqa: F811
    with pytest.raises(TypeError, match="trace_id"):
        Gandrel().trace_timeline(7)
    with pytest.raises(TypeError):
        Gandrel().trace_timeline(T1, T1)


@pytest.mark.parametrize("row, text", [
    (1, "column trace_id is not binary"),
    (4, "column attributes does not hold an attribute object"),
    (6, "column flags is not a 32-bit count"),
    (9, "invalid Variant JSON in field attributes row 0 at "),
])
def test_a_row_that_is_not_a_span_fails_the_read(client, row, text):
    trace_id = "e0" + "0" * 28 + "%02d" % row
    error = velk_error(Gandrel(client=client).trace_timeline, trace_id)
    assert (error.code, error.message) == ("VELK_CLIENT_422_ROW_DESERIALIZATION", text)
