"""The kuv judging system: POST /v1/systemone with a bearer key and a body of
"model", "state" and named "questions" (each "noul", "choice" or "score").

A request is checked as the service reads it (400 with the reason for
another shape, 401 without "authorization: Bearer <key>") and answered
with one answer per question: a noul question gets 1.0 when its
instructions occur in the state, else 0.0; a choice question names its
first label with confidence 1.0; a score question scores the number of its
criteria, with a legend over them."""

import base64
import json

QUESTION_KEYS = {"type", "instructions", "criteria"}


def json_body(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def question_fault(name, question):
    if not isinstance(question, dict) or not set(question) <= QUESTION_KEYS or "instructions" not in question:
        return f"question {name} has the members {sorted(question) if isinstance(question, dict) else question}"
    kind = question.get("type")
    criteria = question.get("criteria")
    if kind == "noul":
        ok = criteria is None or (isinstance(criteria, dict) and set(criteria) == {"true", "false"})
    elif kind == "choice":
        ok = isinstance(criteria, dict) and all(isinstance(text, str) for text in criteria.values())
    elif kind == "score":
        ok = isinstance(criteria, list) and all(isinstance(text, str) for text in criteria)
    else:
        return f"question {name} has the type {kind!r}"
    return None if ok else f"question {name} has the criteria {criteria!r}"


def answer(state, question):
    kind = question["type"]
    if kind == "noul":
        return {"type": "noul", "noul": 1.0 if question["instructions"] in state else 0.0}
    if kind == "choice":
        labels = sorted(question["criteria"])
        chosen = labels[0] if labels else ""
        return {"type": "choice", "choice": chosen, "confidence": 1.0,
                "probabilities": {label: 1.0 if label == chosen else 0.0 for label in labels}}
    criteria = question["criteria"]
    return {"type": "score", "score": float(len(criteria)),
            "legend": {str(i + 1): text for i, text in enumerate(criteria)}}


async def system_one(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if not headers.get("authorization", "").startswith("Bearer "):
        return json_body(401, {"error": "missing bearer key"})
    body = json.loads(base64.b64decode(request["body_b64"]))
    if not isinstance(body, dict) or set(body) != {"model", "state", "questions"}:
        return json_body(400, {"error": f"request has the members {sorted(body)}"})
    for name, question in body["questions"].items():
        fault = question_fault(name, question)
        if fault:
            return json_body(400, {"error": fault})
    answers = {name: answer(body["state"], question) for name, question in body["questions"].items()}
    words = len(body["state"].split())
    return json_body(200, {"model": body["model"], "answers": answers,
                           "usage": {"input_tokens": words, "output_tokens": len(answers)}})


ROUTES = {
    "POST /v1/systemone": system_one,
}
