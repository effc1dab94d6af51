"""Direct verification from a run view: `Observe.verify` against the
platform peer, the request it sends (with the caller's trace context), the
`Judgment` it returns, and the refusals of its arguments.

The observation probe holds the gandrel client's generated protobuf code,
which a process may load once, as velk._velk does: these tests run in a
process of their own, with a `velk` package holding only `velk.otel`."""

import base64
import dataclasses
import json

import pytest
from opentelemetry import trace
from observe_support import isolated_only, outside_isolation, probe, run_isolated, spans  # noqa: F401

ROUTE = "POST /v1/verification/execute"
VERIFIER_UID = "01890a5d-ac96-774b-bcce-b302099a9001"
SUBJECT_UID = "01890a5d-ac96-774b-bcce-b302099a9002"
SERVICE, PROMPT, HELPER, QUALITY, DRIFT, GATE_1, TASK, GATE_2 = range(8)


@outside_isolation
def test_in_a_process_of_its_own(tmp_path):
    run_isolated(__file__, tmp_path)


@pytest.fixture
def world(probe, fake_peer, tmp_path):
    """(state, platform peer, card UIDs in card order)."""
    platform = fake_peer(dialect="platform_auth+verification")
    uids = probe.write_verify_bundle(str(tmp_path / "bundle"))
    state = probe.ObserveState(str(tmp_path / "bundle"), platform.origin, "http://127.0.0.1:9", platform.ca_file)
    return state, platform, uids


def sent(platform):
    return [request for request in platform.requests()
            if (request["method"], request["target"]) == ("POST", "/v1/verification/execute")]


def body(request):
    return json.loads(base64.b64decode(request["body_b64"]))


def header(request, name):
    values = [value for key, value in request["headers"] if key.lower() == name]
    return values[0] if len(values) == 1 else None


def reply(**members):
    judgment = {
        "execution_id": "01890A5DAC96774BBCCEB302099A8059",
        "verifier": {"kind": "Verifier", "name": "drift", "version": "1.0.0", "space": "team", "uid": VERIFIER_UID},
        "subject": {"kind": "Service", "name": "service", "version": "1.0.0", "space": "team", "uid": SUBJECT_UID},
        "kind": "drift_spc", "verdict": "failed", "summary": "two features drifted",
        "detail": {"drift": {"method": "Spc", "verdict": "Drift", "features": {
            "zeta": {"feature": "zeta", "verdict": "Drift", "score": 0.9, "threshold": 0.2, "evidence": {"p": [1]}},
            "alpha": {"feature": "alpha", "verdict": "NoDrift", "threshold": 0.2}}}},
    }
    judgment.update(members)
    judgment = {key: value for key, value in judgment.items() if value is not ...}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(judgment)}


@dataclasses.dataclass
class Row:
    age: int
    ok: bool


@isolated_only
def test_verify_carries_the_span_and_returns_the_judgment(world, spans):
    state, platform, uids = world
    view = state.run()
    tracer = trace.get_tracer("test")
    with tracer.start_as_current_span("caller") as caller:
        judgment = view.observe.verify("drift", [Row(age=7, ok=True), {"city": "x"}])
    (request,) = sent(platform)
    context = caller.get_span_context()
    assert header(request, "traceparent") == f"00-{context.trace_id:032x}-{context.span_id:016x}-{int(context.trace_flags):02x}"
    assert body(request) == {
        "verifier_card_uid": uids[DRIFT], "card_uid": uids[SERVICE],
        "input": {"kind": "drift_samples", "columns": {"age": [7.0, None], "city": [None, "x"], "ok": ["true", None]}},
        "run_id": view.run_id}

    assert type(judgment).__name__ == "Judgment"
    with pytest.raises(TypeError):
        type(judgment)()
    assert len(judgment.execution_id) == 36 and judgment.execution_id == judgment.execution_id.lower()
    assert judgment.verifier.uid == uids[DRIFT] and judgment.subject.uid == uids[SERVICE]
    assert (judgment.kind, judgment.verdict, judgment.passed) == ("drift_psi", "passed", True)
    assert judgment.summary == "all checks passed"
    assert list(judgment.counts.items()) == [("implementation", "drift"), ("drifted_features", 0),
                                             ("total_features", 3)]
    assert judgment.detail == {"drift": {"method": "Psi", "verdict": "NoDrift", "features": {
        name: {"feature": name, "score": 0.0, "threshold": 0.2, "verdict": "NoDrift"}
        for name in ("age", "city", "ok")}}}
    assert list(judgment.detail["drift"]) == ["method", "features", "verdict"]
    assert judgment.subject is not judgment.subject and judgment.subject == judgment.subject
    assert judgment.detail is not judgment.detail


@isolated_only
def test_context_verifiers_take_one_record_and_optional_media(world):
    state, platform, uids = world
    helper = state.run("helper")
    task = state.run().observe.verify("task", {"answer": "42"}, media=[])
    eval_judgment = helper.observe.verify("gate", Row(age=1, ok=False),
                                          media=[{"id": "shot", "kind": "image", "uri": "s3://b/s.png"}])
    first, second = sent(platform)
    assert header(first, "traceparent") is None
    assert body(first)["input"] == {"kind": "task_context", "context": {"answer": "42"}}
    assert body(second)["verifier_card_uid"] == uids[GATE_1] and body(second)["card_uid"] == uids[HELPER]
    assert body(second)["input"] == {"kind": "eval_record", "context": {"age": 1, "ok": False},
                                     "media": [{"id": "shot", "kind": "image", "uri": "s3://b/s.png"}]}
    assert body(second)["run_id"] == helper.run_id
    assert (task.kind, task.counts) == ("task_assertion", None)
    result = task.detail["task"]["result"]
    assert list(result) == ["task_id", "passed", "actual", "expected", "operator", "stage", "started_at",
                            "duration_ms"]
    assert (result["task_id"], result["operator"], result["started_at"]) == (
        "context_check", "equals", "2025-01-02T03:04:05.250Z")
    assert eval_judgment.kind == "eval_other"
    assert eval_judgment.counts == {"implementation": "eval", "passed_tasks": 1, "failed_tasks": 0, "total_tasks": 1,
                                    "pass_rate_percent": 100}
    assert list(eval_judgment.detail["eval"]) == ["results", "skipped"]


@isolated_only
def test_the_reply_is_read_as_it_came(world):
    state, platform, _ = world
    observe = state.run().observe
    platform.script(ROUTE, reply(), reply(verdict="inconclusive", counts=None, kind="unknown"),
                    reply(verdict="passed", counts={"implementation": "drift", "drifted_features": 1,
                                                    "total_features": 2}),
                    reply(kind="drift_everything"))
    failed = observe.verify("drift", [{"a": 1}])
    assert (failed.verdict, failed.passed, failed.counts) == ("failed", False, None)
    assert failed.execution_id == "01890a5d-ac96-774b-bcce-b302099a8059"
    assert (failed.verifier.name, failed.verifier.uid, failed.subject.name) == ("drift", VERIFIER_UID, "service")
    features = failed.detail["drift"]["features"]
    assert list(features) == ["alpha", "zeta"]
    assert features["alpha"] == {"feature": "alpha", "score": None, "threshold": 0.2, "verdict": "NoDrift"}
    assert list(features["zeta"]) == ["feature", "score", "threshold", "verdict", "evidence"]
    inconclusive = observe.verify("drift", [{"a": 1}])
    assert (inconclusive.kind, inconclusive.verdict, inconclusive.passed, inconclusive.counts) == (
        "unknown", "inconclusive", False, None)
    assert observe.verify("drift", [{"a": 1}]).counts == {"implementation": "drift", "drifted_features": 1,
                                                           "total_features": 2}
    with pytest.raises(Exception) as unreadable:
        observe.verify("drift", [{"a": 1}])
    assert unreadable.value.code == "VELK_SPEC_500_INTERNAL"
    assert unreadable.value.message.startswith("response deserialization failed: ")
    assert unreadable.value.details == {}


@isolated_only
def test_refusals_before_any_request(world):
    state, platform, uids = world
    observe = state.run().observe
    cases = [
        (("quality", 5), {}, "VELK_SPEC_400_VALIDATION",
         "input is invalid: expected a mapping, dataclass instance, or Pydantic model",
         {"field": "input", "reason": "expected a mapping, dataclass instance, or Pydantic model"}),
        (("quality", {}), {"media": ({"id": "a", "kind": "image", "uri": "u"},)}, "VELK_SPEC_400_VALIDATION",
         "media is invalid: expected a list of media descriptors",
         {"field": "media", "reason": "expected a list of media descriptors"}),
        (("quality", [{"a": 1}]), {}, "VELK_SDK_400_INVALID_OBSERVATION",
         "an Eval Verifier judges one context object", {"received": "array"}),
        (("drift", {"a": 1}), {}, "VELK_SDK_400_INVALID_OBSERVATION",
         "a Drift Verifier judges a sequence of feature rows", {"received": "object"}),
        (("drift", []), {}, "VELK_SDK_400_INVALID_OBSERVATION", "a Drift Verifier needs at least one feature row",
         {}),
        (("quality", [{"a": 2 ** 64}]), {}, "VELK_SDK_400_INVALID_OBSERVATION",
         "integer feature exceeds exact Float64 range", {"series": "a", "value": str(2 ** 64)}),
        (("quality", {"k": "x" * (262144 - 8 + 1)}), {}, "VELK_VERIFICATION_413_INPUT_TOO_LARGE",
         "eval_record.context may be at most 262144 bytes", {}),
        (("gate", {}), {}, "VELK_SDK_404_UNKNOWN_VERIFIER",
         f'no Verifier named "gate" is bound to team/Service/service@1.0.0#{uids[SERVICE]}',
         {"verifier": "gate", "subject": {"kind": "Service", "name": "service", "version": "1.0.0", "space": "team",
                                          "uid": uids[SERVICE]}}),
    ]
    for arguments, keywords, code, message, details in cases:
        with pytest.raises(Exception) as refused:
            observe.verify(*arguments, **keywords)
        assert (refused.value.code, refused.value.message, refused.value.details) == (code, message, details)
    with pytest.raises(Exception) as bad_media:
        observe.verify("quality", {}, media=[{"id": "a", "kind": "video", "uri": "u"}])
    assert bad_media.value.code == "VELK_SPEC_400_VALIDATION"
    assert bad_media.value.message.startswith("media is invalid: ") and "video" in bad_media.value.message
    assert bad_media.value.details["field"] == "media"
    assert bad_media.value.message == "media is invalid: " + bad_media.value.details["reason"]
    with pytest.raises(TypeError, match="verifier"):
        observe.verify(7, {})
    with pytest.raises(TypeError):
        observe.verify("quality", {}, [])
    assert sent(platform) == []


@isolated_only
def test_verification_needs_no_writer_and_passes_server_refusals_on(world):
    state, platform, _ = world
    state.shutdown()
    observe = state.run().observe
    platform.script(ROUTE, {"status": 409, "headers": [["content-type", "application/problem+json"]],
                            "body": json.dumps({"type": "about:blank", "title": "t", "status": 409,
                                                "code": "VELK_VERIFICATION_409_VERIFIER_NOT_READY",
                                                "detail": "not ready"})})
    with pytest.raises(Exception) as refused:
        observe.verify("quality", {"a": 1})
    assert (refused.value.code, refused.value.message) == ("VELK_VERIFICATION_409_VERIFIER_NOT_READY", "not ready")
    assert observe.verify("quality", {"a": 1}).passed is True
