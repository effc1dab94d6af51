"""Reading a 1 MB provider reply of each shape with
`ProviderResponse.model_validate_json`, against `json.loads` and
`orjson.loads` of the same text, in alternating rounds of one run.

The shapes: each dialect's reply of many short texts, each dialect's reply
whose one text is about 1 MB holding escapes (line feeds, quotes, an escaped
"\u00e9", an escaped surrogate pair) beside raw UTF-8, and an OpenAI chat
reply whose one long text is plain ASCII without escapes.

Usage: python bench/provider_response_vs_json.py [rounds] [reads per round] [shape substring]

Prints, per shape, the best and median time of one read for each reader, and
for each peer the median and range of the per-round ratios of its time to
velk's (above 1: velk is faster).
"""

import json
import statistics
import sys
import timeit

import orjson

from velk.prompt import ProviderResponse

REPLY_BYTES = 1_000_000
PROSE = "w" * 900


def chat_choice(i):
    message = {"role": "assistant", "content": PROSE, "refusal": None,
               "annotations": [{"type": "url_citation", "url_citation": {
                   "url": f"https://example.com/{i}", "title": "Example", "start_index": 0, "end_index": 42}}]}
    if i % 4 == 1:
        message = {"role": "assistant", "content": None, "tool_calls": [{
            "id": f"call_{i}", "type": "function",
            "function": {"name": "lookup", "arguments": json.dumps({"q": PROSE[:780]})}}]}
    elif i % 4 == 2:
        message = {"role": "assistant", "content": None, "refusal": PROSE[:880]}
    logprobs = None
    if i % 4 == 3:
        message = {"role": "assistant", "content": PROSE[:500]}
        logprobs = {"content": [{"token": "www", "logprob": -0.0123, "bytes": [119, 119, 119], "top_logprobs": []}
                                for _ in range(4)], "refusal": []}
    return {"index": i, "finish_reason": "stop", "message": message, "logprobs": logprobs}


def chat_reply(count):
    return {"id": "chatcmpl-bench", "object": "chat.completion", "created": 1741569952, "model": "gpt-bench",
            "choices": [chat_choice(i) for i in range(count)],
            "usage": {"prompt_tokens": 19, "completion_tokens": 250000, "total_tokens": 250019,
                      "prompt_tokens_details": {"cached_tokens": 0, "audio_tokens": 0}},
            "system_fingerprint": "fp_1"}


def responses_item(i):
    if i % 3 == 0:
        return {"type": "reasoning", "id": f"rs_{i}", "summary": [{"type": "summary_text", "text": PROSE[:400]}]}
    if i % 3 == 1:
        return {"type": "function_call", "id": f"fc_{i}", "call_id": f"call_{i}", "name": "lookup",
                "arguments": json.dumps({"q": PROSE[:700]}), "status": "completed"}
    return {"type": "message", "id": f"msg_{i}", "status": "completed", "role": "assistant",
            "content": [{"type": "output_text", "text": PROSE, "annotations": []}]}


def responses_reply(count):
    return {"id": "resp_bench", "object": "response", "created_at": 1741569952, "status": "completed",
            "model": "gpt-bench", "output": [responses_item(i) for i in range(count)],
            "usage": {"input_tokens": 19, "output_tokens": 250000, "total_tokens": 250019,
                      "input_tokens_details": {"cached_tokens": 0},
                      "output_tokens_details": {"reasoning_tokens": 100}},
            "previous_response_id": None}


def anthropic_block(i):
    if i % 3 == 0:
        return {"type": "thinking", "thinking": PROSE[:600], "signature": "sig"}
    if i % 3 == 1:
        return {"type": "tool_use", "id": f"toolu_{i}", "name": "lookup",
                "input": {"q": PROSE[:700], "page": i, "exact": True}}
    return {"type": "text", "text": PROSE}


def anthropic_reply(count):
    return {"id": "msg_bench", "type": "message", "role": "assistant", "model": "claude-bench",
            "content": [anthropic_block(i) for i in range(count)], "stop_reason": "tool_use",
            "stop_sequence": None, "usage": {"input_tokens": 19, "output_tokens": 250000}}


def gemini_candidate(i):
    part = {"text": PROSE}
    if i % 2 == 1:
        part = {"functionCall": {"name": "lookup", "args": {"q": PROSE[:700], "page": i}}}
    return {"content": {"role": "model", "parts": [part]}, "finishReason": "STOP", "index": i,
            "avgLogprobs": -0.0123}


def gemini_reply(count):
    return {"candidates": [gemini_candidate(i) for i in range(count)],
            "usageMetadata": {"promptTokenCount": 19, "candidatesTokenCount": 250000, "totalTokenCount": 250019},
            "modelVersion": "gemini-bench", "responseId": "bench"}


# A paragraph of the long texts: its line feed and quotes are written as
# escapes, its "é" and emoji as "\u00e9" and a surrogate pair, "naïve" and
# "größer" as raw UTF-8.
ESCAPED_PARAGRAPH = ("The answer, in short: the \"first\" step is the café's order, a naïve "
                     "guess that grows größer with each turn \N{GRINNING FACE}; the rest follows "
                     "from the plan we wrote down before, one line at a time and " * 2) + "\n"
PLAIN_PARAGRAPH = "the answer in short is that the first step is the order and the rest follows from the plan " * 4


def long_text(paragraph):
    return paragraph * (REPLY_BYTES // len(json.dumps(paragraph)))


def long_chat_reply(text):
    return {"id": "chatcmpl-bench", "object": "chat.completion", "created": 1741569952, "model": "gpt-bench",
            "choices": [{"index": 0, "finish_reason": "stop", "logprobs": None,
                         "message": {"role": "assistant", "content": text, "refusal": None}}],
            "usage": {"prompt_tokens": 19, "completion_tokens": 250000, "total_tokens": 250019},
            "system_fingerprint": "fp_1"}


def long_responses_reply(text):
    return {"id": "resp_bench", "object": "response", "created_at": 1741569952, "status": "completed",
            "model": "gpt-bench",
            "output": [{"type": "message", "id": "msg_0", "status": "completed", "role": "assistant",
                        "content": [{"type": "output_text", "text": text, "annotations": []}]}],
            "usage": {"input_tokens": 19, "output_tokens": 250000, "total_tokens": 250019},
            "previous_response_id": None}


def long_anthropic_reply(text):
    return {"id": "msg_bench", "type": "message", "role": "assistant", "model": "claude-bench",
            "content": [{"type": "text", "text": text}], "stop_reason": "end_turn",
            "stop_sequence": None, "usage": {"input_tokens": 19, "output_tokens": 250000}}


def long_gemini_reply(text):
    return {"candidates": [{"content": {"role": "model", "parts": [{"text": text}]}, "finishReason": "STOP",
                            "index": 0}],
            "usageMetadata": {"promptTokenCount": 19, "candidatesTokenCount": 250000, "totalTokenCount": 250019},
            "modelVersion": "gemini-bench", "responseId": "bench"}


def reply_text(build):
    """The reply with as many entries as make it about REPLY_BYTES."""
    entry_bytes = len(json.dumps(build(10))) / 10
    return json.dumps(build(int(REPLY_BYTES / entry_bytes)), separators=(",", ":"))


def long_reply_text(build, paragraph):
    """The reply whose one text is about REPLY_BYTES."""
    text = json.dumps(build(long_text(paragraph)), separators=(",", ":"), ensure_ascii=False)
    return text.replace("\N{GRINNING FACE}", "\\ud83d\\ude00").replace("é", "\\u00e9")


# Each shape: its reply text and the typed view that must read it.
SHAPES = {
    "openai chat": (lambda: reply_text(chat_reply), "openai"),
    "openai responses": (lambda: reply_text(responses_reply), "openai_responses"),
    "anthropic": (lambda: reply_text(anthropic_reply), "anthropic"),
    "gemini": (lambda: reply_text(gemini_reply), "gemini"),
    "openai chat, one long text": (lambda: long_reply_text(long_chat_reply, ESCAPED_PARAGRAPH), "openai"),
    "openai responses, one long text": (lambda: long_reply_text(long_responses_reply, ESCAPED_PARAGRAPH),
                                        "openai_responses"),
    "anthropic, one long text": (lambda: long_reply_text(long_anthropic_reply, ESCAPED_PARAGRAPH), "anthropic"),
    "gemini, one long text": (lambda: long_reply_text(long_gemini_reply, ESCAPED_PARAGRAPH), "gemini"),
    "openai chat, one long text without escapes": (lambda: long_reply_text(long_chat_reply, PLAIN_PARAGRAPH),
                                                    "openai"),
}


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    reads = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    wanted = sys.argv[3] if len(sys.argv) > 3 else ""
    readers = {"velk": ProviderResponse.model_validate_json, "json.loads": json.loads, "orjson.loads": orjson.loads}
    for shape, (make_text, view) in SHAPES.items():
        if wanted not in shape:
            continue
        text = make_text()
        getattr(ProviderResponse.model_validate_json(text), view)()  # read as its own dialect
        times = {name: [] for name in readers}
        for _ in range(rounds):
            for name, read in readers.items():
                times[name].append(timeit.timeit(lambda: read(text), number=reads) / reads)
        print(f"{shape}: {len(text.encode())} bytes")
        for name, values in times.items():
            print(f"  {name:13} best {min(values) * 1e3:.3f} ms  median {statistics.median(values) * 1e3:.3f} ms")
        for peer in ("json.loads", "orjson.loads"):
            ratios = [peer_time / velk_time for peer_time, velk_time in zip(times[peer], times["velk"])]
            print(f"  {peer} / velk: median {statistics.median(ratios):.2f}, "
                  f"range {min(ratios):.2f}-{max(ratios):.2f}")


if __name__ == "__main__":
    main()
