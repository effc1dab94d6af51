"""The platform's direct verification (POST /v1/verification/execute). Every
request needs an "x-velk-access-token" bearer; the answer is a Judgment built
from the request: drift samples get a PSI drift report with one feature per
column (scores 0.0, NoDrift) and drift counts, a task context a passed task
assertion without counts, an eval record an eval report of one passed task
with eval counts. Requests are kept by the server's own record."""

import json
import uuid
from base64 import b64decode

EXECUTE_PATH = "/v1/verification/execute"
STARTED_AT = "2025-01-02T03:04:05.250Z"


def _json_reply(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _problem(status, code, detail):
    return _json_reply(status, {"type": "about:blank", "title": code, "status": status, "code": code,
                                "detail": detail})


def _authorized(request):
    values = [value for name, value in request["headers"] if name.lower() == "x-velk-access-token"]
    return len(values) == 1 and values[0].startswith("Bearer ") and len(values[0]) > len("Bearer ")


def _card_ref(kind, name, uid):
    return {"kind": kind, "name": name, "version": "1.0.0", "uid": uid}


def _task_result(task_id):
    return {"task_id": task_id, "passed": True, "actual": 1, "expected": 1, "operator": "equals",
            "stage": 0, "started_at": STARTED_AT, "duration_ms": 3}


def _judgment_parts(verification_input):
    kind = verification_input["kind"]
    if kind == "drift_samples":
        names = list(verification_input["columns"])
        features = {name: {"feature": name, "score": 0.0, "threshold": 0.2, "verdict": "NoDrift"} for name in names}
        return ("drift_psi", {"implementation": "drift", "drifted_features": 0, "total_features": len(names)},
                {"drift": {"method": "Psi", "features": features, "verdict": "NoDrift"}})
    if kind == "task_context":
        return ("task_assertion", None, {"task": {"result": _task_result("context_check")}})
    if kind == "eval_record":
        counts = {"implementation": "eval", "passed_tasks": 1, "failed_tasks": 0, "total_tasks": 1,
                  "pass_rate_percent": 100}
        return ("eval_other", counts, {"eval": {"results": [_task_result("record_check")], "skipped": []}})
    raise ValueError(f"unknown input kind {kind!r}")


async def execute(request):
    if not _authorized(request):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
    try:
        body = json.loads(b64decode(request["body_b64"]).decode("utf-8"))
        kind, counts, detail = _judgment_parts(body["input"])
        judgment = {
            "execution_id": str(uuid.uuid4()),
            "verifier": _card_ref("Verifier", "checks", body["verifier_card_uid"]),
            "subject": _card_ref("Model", "subject", body["card_uid"]),
            "kind": kind,
            "verdict": "passed",
            "summary": "all checks passed",
            "detail": detail,
        }
    except (KeyError, TypeError, ValueError) as error:
        return _problem(400, "VELK_SPEC_400_VALIDATION", f"invalid request: {error!r}")
    if counts is not None:
        judgment["counts"] = counts
    return _json_reply(200, judgment)


ROUTES = {f"POST {EXECUTE_PATH}": execute}
