"""The model providers' HTTP APIs: OpenAI (chat completions, Responses,
embeddings), Anthropic (Messages) and Gemini (generateContent,
streamGenerateContent, batchEmbedContents).

Replies are built with the types of the providers' official Python SDKs, so
they have the shapes those APIs document. Each answer carries the text of the
request's last user message ("echo: " before it), so a test sees that its
request arrived whole. A request that asks for a stream gets the provider's
stream framing: server-sent events for OpenAI ("data:" lines ending with
"[DONE]") and Anthropic ("event:" and "data:" lines); Gemini sends its chunks
as event-stream "data:" lines when the query asks "alt=sse" (as the SDKs
do), else as one JSON array. Gemini replies name the model of the request's
path as their model version. Faults (statuses for retries, Retry-After,
stalls, oversized or broken bodies, bad events) are scripted per test (see
README.md)."""

import base64
import json
import urllib.parse

from anthropic import types as anthropic_types
from google.genai import types as gemini_types
from openai.types import CreateEmbeddingResponse
from openai.types.chat import ChatCompletion, ChatCompletionChunk
from openai.types.responses import Response, ResponseCompletedEvent, ResponseCreatedEvent, ResponseTextDeltaEvent

CREATED = 1_700_000_000


def request_json(request):
    return json.loads(base64.b64decode(request["body_b64"]) or b"null")


def text_of(content):
    """The text of a message's content: a text, or the texts of its text parts."""
    if isinstance(content, str):
        return content
    if isinstance(content, list):
        return "".join(part.get("text", "") for part in content if isinstance(part, dict))
    return ""


def last_user_text(messages):
    for message in reversed(messages or []):
        if message.get("role") == "user":
            return text_of(message.get("content"))
    return ""


def echo(text):
    return "echo: " + text


def words(text):
    """The text in pieces that join back to it."""
    pieces = text.split(" ")
    return [piece + " " for piece in pieces[:-1]] + [pieces[-1]]


def dumped(model):
    """The JSON text of an SDK value. The SDK types Responses' `created_at`
    as a float; the API sends whole seconds."""
    value = model.model_dump(mode="json", exclude_none=True, by_alias=True)
    for holder in (value, value.get("response")):
        if isinstance(holder, dict) and isinstance(holder.get("created_at"), float):
            holder["created_at"] = int(holder["created_at"])
    return json.dumps(value, separators=(",", ":"))


def json_reply(model):
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": dumped(model)}


def event_stream(events):
    """An event stream: (event name or None, payload text) pairs."""
    lines = []
    for name, data in events:
        if name:
            lines.append(f"event: {name}")
        lines.append(f"data: {data}")
        lines.append("")
    return {"status": 200, "headers": [["content-type", "text/event-stream"]], "body": "\n".join(lines) + "\n"}


# OpenAI


def openai_usage():
    return {"prompt_tokens": 3, "completion_tokens": 2, "total_tokens": 5}


def openai_logprobs(text):
    """Log probabilities of the text's words, as the service gives them."""
    return {"content": [{"token": piece, "logprob": -0.5, "bytes": list(piece.encode()), "top_logprobs": []}
                        for piece in words(text)]}


async def openai_chat(request):
    body = request_json(request)
    model = body.get("model", "")
    text = echo(last_user_text(body.get("messages")))
    if not body.get("stream"):
        completion = ChatCompletion(
            id="chatcmpl-fake", object="chat.completion", created=CREATED, model=model,
            choices=[{"index": 0, "message": {"role": "assistant", "content": text}, "finish_reason": "stop",
                      "logprobs": openai_logprobs(text) if body.get("logprobs") else None}],
            usage=openai_usage())
        reply = json_reply(completion)
        if body.get("logprobs"):
            # The service sends the refusal's list as null when there is none;
            # the SDK's dump leaves nulls out.
            value = json.loads(reply["body"])
            value["choices"][0]["logprobs"]["refusal"] = None
            reply["body"] = json.dumps(value, separators=(",", ":"))
        return reply
    chunks = [{"role": "assistant", "content": ""}] + [{"content": piece} for piece in words(text)]
    events = []
    for delta in chunks:
        chunk = ChatCompletionChunk(id="chatcmpl-fake", object="chat.completion.chunk", created=CREATED,
                                    model=model, choices=[{"index": 0, "delta": delta, "finish_reason": None}])
        events.append((None, dumped(chunk)))
    last = ChatCompletionChunk(id="chatcmpl-fake", object="chat.completion.chunk", created=CREATED, model=model,
                               choices=[{"index": 0, "delta": {}, "finish_reason": "stop"}],
                               usage=openai_usage() if (body.get("stream_options") or {}).get("include_usage") else None)
    events.append((None, dumped(last)))
    events.append((None, "[DONE]"))
    return event_stream(events)


def responses_input_text(value):
    if isinstance(value, str):
        return value
    for item in reversed(value or []):
        if item.get("type", "message") == "message" and item.get("role") == "user":
            return text_of(item.get("content"))
    return ""


def openai_response(model, text, status):
    output = [] if status == "in_progress" else [{
        "type": "message", "id": "msg_fake", "role": "assistant", "status": "completed",
        "content": [{"type": "output_text", "text": text, "annotations": []}]}]
    return Response(id="resp_fake", object="response", created_at=CREATED, model=model, status=status, output=output,
                    parallel_tool_calls=True, tool_choice="auto", tools=[],
                    usage={"input_tokens": 3, "input_tokens_details": {"cached_tokens": 0, "cache_write_tokens": 0}, "output_tokens": 2,
                           "output_tokens_details": {"reasoning_tokens": 0}, "total_tokens": 5}
                    if status == "completed" else None)


async def openai_responses(request):
    body = request_json(request)
    model = body.get("model", "")
    text = echo(responses_input_text(body.get("input")))
    if not body.get("stream"):
        return json_reply(openai_response(model, text, "completed"))
    events = [ResponseCreatedEvent(type="response.created", sequence_number=0,
                                   response=openai_response(model, text, "in_progress"))]
    for piece in words(text):
        events.append(ResponseTextDeltaEvent(type="response.output_text.delta", sequence_number=len(events),
                                             item_id="msg_fake", output_index=0, content_index=0, delta=piece,
                                             logprobs=[]))
    events.append(ResponseCompletedEvent(type="response.completed", sequence_number=len(events),
                                         response=openai_response(model, text, "completed")))
    return event_stream([(event.type, dumped(event)) for event in events])


async def openai_embeddings(request):
    body = request_json(request)
    inputs = body.get("input")
    count = len(inputs) if isinstance(inputs, list) and inputs and not isinstance(inputs[0], int) else 1
    reply = CreateEmbeddingResponse(
        object="list", model=body.get("model", ""),
        data=[{"object": "embedding", "index": i, "embedding": [0.25 * (i + 1), -0.5, 1.0]} for i in range(count)],
        usage={"prompt_tokens": 3, "total_tokens": 3})
    return json_reply(reply)


async def openai_raw(request):
    """The raw pass-through: the body received, inside an object, with
    whitespace around and inside as a server may write it."""
    received = base64.b64decode(request["body_b64"]).decode()
    return {"status": 200, "headers": [["content-type", "application/json"]],
            "body": '\n  {"received": ' + received + ', "n": 1.50}\n'}


def header_of(request, name):
    """The value of the request's first header of that name, or None."""
    for key, value in request["headers"]:
        if key.lower() == name:
            return value
    return None


# Anthropic


def anthropic_error(status, kind, message):
    body = {"type": "error", "error": {"type": kind, "message": message}}
    return {"status": status, "headers": [["content-type", "application/json"]], "body": json.dumps(body)}


def anthropic_refusal(request):
    """What the API answers a request without its key (an "x-api-key", or a
    bearer token as the SDK sends it) or version headers."""
    bearer = (header_of(request, "authorization") or "").removeprefix("Bearer ").strip()
    if not header_of(request, "x-api-key") and not bearer:
        return anthropic_error(401, "authentication_error", "invalid x-api-key")
    if not header_of(request, "anthropic-version"):
        return anthropic_error(400, "invalid_request_error", "anthropic-version: header is required")
    return None


def anthropic_message(model, content, stop_reason, output_tokens):
    return anthropic_types.Message(id="msg_fake", type="message", role="assistant", model=model, content=content,
                                   stop_reason=stop_reason, stop_sequence=None,
                                   usage={"input_tokens": 3, "output_tokens": output_tokens})


async def anthropic_messages(request):
    """POST /v1/messages: the key checked, then the answer."""
    return anthropic_refusal(request) or await anthropic_answer(request)


async def anthropic_answer(request):
    """The answer of a Messages request, whoever sent it."""
    body = request_json(request)
    model = body.get("model", "")
    text = echo(last_user_text(body.get("messages")))
    if not body.get("stream"):
        return json_reply(anthropic_message(model, [{"type": "text", "text": text}], "end_turn", 2))
    events = [
        anthropic_types.RawMessageStartEvent(type="message_start", message=anthropic_message(model, [], None, 0)),
        anthropic_types.RawContentBlockStartEvent(type="content_block_start", index=0,
                                                  content_block={"type": "text", "text": ""}),
    ]
    for piece in words(text):
        events.append(anthropic_types.RawContentBlockDeltaEvent(type="content_block_delta", index=0,
                                                                delta={"type": "text_delta", "text": piece}))
    events.append(anthropic_types.RawContentBlockStopEvent(type="content_block_stop", index=0))
    # The closing usage counts the output alone, as the service sends it.
    events.append(anthropic_types.RawMessageDeltaEvent(type="message_delta",
                                                       delta={"stop_reason": "end_turn", "stop_sequence": None},
                                                       usage={"output_tokens": 2}))
    events.append(anthropic_types.RawMessageStopEvent(type="message_stop"))
    framed = [(event.type, dumped(event)) for event in events]
    # The API sends pings between events; readers pass over them.
    framed.insert(2, ("ping", json.dumps({"type": "ping"})))
    return event_stream(framed)


# Gemini


def gemini_contents_text(contents):
    for content in reversed(contents or []):
        if content.get("role", "user") == "user":
            return "".join(part.get("text", "") for part in content.get("parts", []))
    return ""


def gemini_chunk(text, finished, model, response_id="fake-response"):
    return gemini_types.GenerateContentResponse(
        candidates=[gemini_types.Candidate(content=gemini_types.Content(role="model", parts=[gemini_types.Part(text=text)]),
                                           finish_reason="STOP" if finished else None, index=0)],
        usage_metadata=gemini_types.GenerateContentResponseUsageMetadata(
            prompt_token_count=3, candidates_token_count=2, total_token_count=5),
        model_version=model, response_id=response_id)


def gemini_stream(chunks, target):
    """A streamGenerateContent reply of the chunks' texts: event-stream "data:"
    lines when the query asks "alt=sse", else one JSON array, as the service
    answers."""
    query = urllib.parse.parse_qs(target.partition("?")[2])
    if query.get("alt") == ["sse"]:
        return {"status": 200, "headers": [["content-type", "text/event-stream"]],
                "body": "".join(f"data: {chunk}\r\n\r\n" for chunk in chunks)}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": "[" + ",\r\n".join(chunks) + "]"}


def gemini_refusal(request):
    """What the API answers a request that carries no key (as a header, or
    as the query's "key" the way older clients send it)."""
    if header_of(request, "x-goog-api-key") or "key=" in request["target"].partition("?")[2]:
        return None
    body = {"error": {"code": 403, "message": "Method doesn't allow unregistered callers.", "status": "PERMISSION_DENIED"}}
    return {"status": 403, "headers": [["content-type", "application/json"]], "body": json.dumps(body)}


async def gemini_method(request):
    """POST /v1beta/models/<model>:<method>."""
    refusal = gemini_refusal(request)
    if refusal:
        return refusal
    path = request["target"].split("?", 1)[0]
    model, _, method = urllib.parse.unquote(path.removeprefix("/v1beta/models/")).rpartition(":")
    body = request_json(request)
    if method == "generateContent":
        return json_reply(gemini_chunk(echo(gemini_contents_text(body.get("contents"))), True, model))
    if method == "streamGenerateContent":
        pieces = words(echo(gemini_contents_text(body.get("contents"))))
        chunks = [dumped(gemini_chunk(piece, i == len(pieces) - 1, model)) for i, piece in enumerate(pieces)]
        return gemini_stream(chunks, request["target"])
    if method == "batchEmbedContents":
        # The SDK's reply type of an embedding call; batchEmbedContents
        # answers with the same "embeddings" list.
        reply = gemini_types.EmbedContentResponse(
            embeddings=[gemini_types.ContentEmbedding(values=[0.5 * (i + 1), -1.0])
                        for i, _ in enumerate(body.get("requests", []))])
        return json_reply(reply)
    return {"status": 404, "body": "no method " + method}


ROUTES = {
    "POST /v1/chat/completions": openai_chat,
    "POST /v1/responses": openai_responses,
    "POST /v1/embeddings": openai_embeddings,
    "POST /v1/raw": openai_raw,
    "POST /v1/messages": anthropic_messages,
    "POST /v1beta/models/*": gemini_method,
}
