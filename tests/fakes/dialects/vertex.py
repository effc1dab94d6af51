"""Vertex AI's publisher-model methods, under
/v1/projects/<project>/locations/<location>/publishers/google/models/<model>:
generateContent, streamGenerateContent (event-stream "data:" lines when the
query asks "alt=sse", else one JSON array), predict (text embeddings) and a
"/raw" path after predict that echoes its JSON body.

Every request must carry "authorization: Bearer <token>" (401 otherwise,
Google's error body). Gemini replies are built with google-genai's types,
echo the last user text ("echo: " before it) and name the path's model as
their model version; a predict reply has one prediction per instance, whose
values are the length of the instance's content and then 0.5s up to
"output_dimensionality" (two values without it), with statistics and
metadata members as Vertex AI sends them."""

import base64
import json
import re
import urllib.parse

from dialects.model_providers import dumped, gemini_chunk, gemini_stream, words

PATH = re.compile(r"^/v1/projects/([^/]+)/locations/([^/]+)/publishers/google/models/([^/:]+):([A-Za-z]+)(/raw)?$")


def request_json(request):
    return json.loads(base64.b64decode(request["body_b64"]) or b"null")


def json_body(status, value):
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def user_text(contents):
    for content in reversed(contents or []):
        if content.get("role", "user") == "user":
            return "".join(part.get("text", "") for part in content.get("parts", []))
    return ""


def chunk(text, finished, model):
    return dumped(gemini_chunk(text, finished, model, "fake-vertex-response"))


def predictions(body):
    dimensions = (body.get("parameters") or {}).get("output_dimensionality") or 2
    result = []
    for instance in body["instances"]:
        content = instance["content"]
        values = [float(len(content))] + [0.5] * (dimensions - 1)
        result.append({"embeddings": {"statistics": {"truncated": False, "token_count": len(content.split())},
                                      "values": values}})
    billable = sum(len(instance["content"]) for instance in body["instances"])
    return {"predictions": result, "metadata": {"billableCharacterCount": billable}}


async def publisher_model(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if not headers.get("authorization", "").startswith("Bearer "):
        return json_body(401, {"error": {"code": 401, "message": "Request had invalid authentication credentials.",
                                         "status": "UNAUTHENTICATED"}})
    match = PATH.match(request["target"].split("?", 1)[0])
    if not match:
        return json_body(404, {"error": {"code": 404, "status": "NOT_FOUND"}})
    model, method, raw = urllib.parse.unquote(match.group(3)), match.group(4), match.group(5)
    body = request_json(request)
    if raw:
        if method != "predict":
            return json_body(404, {})
        # The body received inside an object, with spacing and digits as a
        # server may write them.
        received = base64.b64decode(request["body_b64"]).decode()
        return {"status": 200, "headers": [["content-type", "application/json"]],
                "body": '\n {"echo": ' + received + ', "n": 2.50, "big": 123456789012345678901234567890}\n'}
    if method == "generateContent":
        return {"status": 200, "headers": [["content-type", "application/json"]],
                "body": chunk("echo: " + user_text(body.get("contents")), True, model)}
    if method == "streamGenerateContent":
        pieces = words("echo: " + user_text(body.get("contents")))
        chunks = [chunk(piece, i == len(pieces) - 1, model) for i, piece in enumerate(pieces)]
        return gemini_stream(chunks, request["target"])
    if method == "predict":
        return json_body(200, predictions(body))
    return json_body(404, {"error": {"code": 404, "status": "NOT_FOUND"}})


ROUTES = {
    "POST /v1/projects/*": publisher_model,
}
