"""The platform's model gateway: the providers' own request dialects under
the gateway's routes, a model addressed as "<deployment>/<model>".

- POST /v1/chat/completions, /v1/responses, /v1/messages: OpenAI chat,
  OpenAI Responses and Anthropic Messages; the body's `model` is the
  gateway's model reference.
- POST /v1beta/models/<deployment>/<model>:generateContent: Gemini, the two
  parts percent-encoded in the path and none in the body.
- POST /v1/systemone: the kuv judging system.

Answers are the dialects' native answers (built with the providers' SDK
types, as model_providers builds them, and by the kuv answer's documented
shape), echoing the request's last user text and its model reference (a
Gemini answer carries "<deployment>/<model>" as its `model_version`).

A deployment named "refuse-<status>" or "refuse-<status>-<code>" makes the
gateway refuse the call with that status, in the error envelope of the
request's dialect (OpenAI's for chat, Responses and kuv; Anthropic's;
Google's), carrying <code> where the dialect's envelope carries a code
(OpenAI `error.code` with `error.param` "model", Anthropic `error.code`,
Google the `reason` of the first `error.details` element). Other faults are
scripted per test with the commands of README.md."""

import json
import urllib.parse

from anthropic import types as anthropic_types
from openai.types import ErrorObject

from dialects import model_providers
from dialects.model_providers import request_json

REFUSE_PREFIX = "refuse-"


def refusal_of(deployment):
    """(status, code or None) for a refusing deployment, else None."""
    if not deployment.startswith(REFUSE_PREFIX):
        return None
    status, _, code = deployment[len(REFUSE_PREFIX):].partition("-")
    return int(status), code or None


def error_reply(status, envelope):
    return {"status": status, "headers": [["content-type", "application/json"]],
            "body": json.dumps(envelope, separators=(",", ":"))}


def openai_refusal(status, code):
    error = ErrorObject(message=f"the gateway refused the call with {status}", type="velk_gateway_error",
                        param="model", code=code)
    return error_reply(status, {"error": error.model_dump(mode="json", exclude_none=True)})


def anthropic_refusal(status, code):
    envelope = anthropic_types.ErrorResponse(
        type="error", error={"type": "api_error", "message": f"the gateway refused the call with {status}"})
    value = envelope.model_dump(mode="json", exclude_none=True)
    if code:
        value["error"]["code"] = code
    return error_reply(status, value)


# google.rpc status names of the HTTP statuses a refusal uses most.
GOOGLE_STATUS_NAMES = {400: "INVALID_ARGUMENT", 401: "UNAUTHENTICATED", 403: "PERMISSION_DENIED", 404: "NOT_FOUND",
                       429: "RESOURCE_EXHAUSTED", 500: "INTERNAL", 503: "UNAVAILABLE"}


def google_refusal(status, code):
    details = [{"@type": "type.googleapis.com/google.rpc.ErrorInfo", "reason": code, "domain": "velk.gateway"}]
    return error_reply(status, {"error": {"code": status, "message": f"the gateway refused the call with {status}",
                                          "status": GOOGLE_STATUS_NAMES.get(status, "UNKNOWN"), "details": details if code else []}})


def deployment_of(reference):
    """The deployment of a body's model reference: the text before its first "/"."""
    return (reference or "").split("/", 1)[0]


def refused_or(refuse, handler):
    """A route that answers through `handler` unless the body's deployment refuses."""
    async def route(request):
        refusal = refusal_of(deployment_of(request_json(request).get("model")))
        if refusal:
            return refuse(*refusal)
        return await handler(request)
    return route


# Kuv


def kuv_answer(question):
    kind = question.get("type")
    criteria = question.get("criteria")
    if kind == "noul":
        return {"type": "noul", "noul": 1.0}
    if kind == "choice":
        options = sorted(criteria or {})
        chosen = options[0] if options else ""
        return {"type": "choice", "choice": chosen, "confidence": 1.0,
                "probabilities": {option: 1.0 if option == chosen else 0.0 for option in options}}
    return {"type": "score", "score": len(criteria or []),
            "legend": {str(i + 1): text for i, text in enumerate(criteria or [])}}


async def kuv_system_one(request):
    body = request_json(request)
    answers = {name: kuv_answer(question) for name, question in (body.get("questions") or {}).items()}
    return {"status": 200, "headers": [["content-type", "application/json"]],
            "body": json.dumps({"model": body.get("model", ""), "answers": answers,
                                "usage": {"input_tokens": 3, "output_tokens": len(answers)}})}


# Gemini


async def gemini_generate_content(request):
    """POST /v1beta/models/<deployment>/<model>:generateContent, read from the
    raw target so that an encoded "/" stays inside its part."""
    path = request["target"].split("?", 1)[0][len("/v1beta/models/"):]
    reference, _, method = path.rpartition(":")
    parts = reference.split("/")
    if method != "generateContent" or len(parts) != 2:
        return {"status": 404, "body": "no gateway route " + request["target"]}
    deployment, model = (urllib.parse.unquote(part) for part in parts)
    refusal = refusal_of(deployment)
    if refusal:
        return google_refusal(*refusal)
    body = request_json(request)
    answer = model_providers.gemini_chunk(model_providers.echo(model_providers.gemini_contents_text(body.get("contents"))),
                                          True, f"{deployment}/{model}")
    return model_providers.json_reply(answer)


ROUTES = {
    "POST /v1/chat/completions": refused_or(openai_refusal, model_providers.openai_chat),
    "POST /v1/responses": refused_or(openai_refusal, model_providers.openai_responses),
    "POST /v1/messages": refused_or(anthropic_refusal, model_providers.anthropic_answer),
    "POST /v1/systemone": refused_or(openai_refusal, kuv_system_one),
    "POST /v1beta/models/*": gemini_generate_content,
}
