"""Reading a 1 MB provider reply of each dialect with
`ProviderResponse.model_validate_json`, against `json.loads` and
`orjson.loads` of the same text, in alternating rounds of one run.

Usage: python bench/provider_response_vs_json.py [rounds] [reads per round]

Prints, per dialect, the best and median time of one read for each reader and
the ratios of the peers' medians to velk's (above 1: velk is faster).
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


# Each dialect: its reply builder and the typed view that must read it.
DIALECTS = {
    "openai chat": (chat_reply, "openai"),
    "openai responses": (responses_reply, "openai_responses"),
    "anthropic": (anthropic_reply, "anthropic"),
    "gemini": (gemini_reply, "gemini"),
}


def reply_text(build):
    """The reply with as many entries as make it about REPLY_BYTES."""
    entry_bytes = len(json.dumps(build(10))) / 10
    return json.dumps(build(int(REPLY_BYTES / entry_bytes)), separators=(",", ":"))


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    reads = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    readers = {"velk": ProviderResponse.model_validate_json, "json.loads": json.loads, "orjson.loads": orjson.loads}
    for dialect, (build, view) in DIALECTS.items():
        text = reply_text(build)
        getattr(ProviderResponse.model_validate_json(text), view)()  # read as its own dialect
        times = {name: [] for name in readers}
        for _ in range(rounds):
            for name, read in readers.items():
                times[name].append(timeit.timeit(lambda: read(text), number=reads) / reads)
        medians = {name: statistics.median(values) for name, values in times.items()}
        print(f"{dialect}: {len(text)} bytes")
        for name, values in times.items():
            print(f"  {name:13} best {min(values) * 1e3:.3f} ms  median {medians[name] * 1e3:.3f} ms")
        for peer in ("json.loads", "orjson.loads"):
            print(f"  {peer} / velk (medians): {medians[peer] / medians['velk']:.2f}")


if __name__ == "__main__":
    main()
