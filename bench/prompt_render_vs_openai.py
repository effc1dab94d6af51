"""Building and rendering a 20-message chat prompt with 5 bound variables: velk against the openai SDK.

velk: `Prompt.openai_chat(...)` with a system text and 19 user turns holding the placeholders, then
`render` with 5 keyword values and the request's JSON text (`model_dump_json`), the body a client sends.
openai: the same messages with the values substituted in Python, sent by `client.chat.completions.create`
through an `httpx.MockTransport` that captures the body and answers with a minimal completion.

The contenders run alternately, one request each per round; the figure is the ratio of the medians.
Run: .venv/bin/python bench/prompt_render_vs_openai.py [rounds]
"""

import json
import statistics
import sys
import time

import httpx
import openai

from velk.prompt import Prompt

VALUES = {"name": "Ada", "city": "Zurich", "topic": "prompt caching", "tone": "friendly", "limit": "120 words"}
SYSTEM = "You are a ${tone} assistant. Answer in at most {{limit}}."
TURNS = [f"Turn {i}: ${{name}} from {{{{city}}}} asks about ${{topic}} (part {i})." for i in range(19)]
MODEL = "gpt-4o-mini"
REPLY = {"id": "c", "object": "chat.completion", "created": 0, "model": MODEL,
         "choices": [{"index": 0, "message": {"role": "assistant", "content": "ok"}, "finish_reason": "stop"}]}


def substitute(text):
    for key, value in VALUES.items():
        text = text.replace("${" + key + "}", value).replace("{{" + key + "}}", value)
    return text


def velk_request():
    prompt = Prompt.openai_chat(MODEL, system=SYSTEM, messages=TURNS)
    return prompt.render(**VALUES).model_dump_json()


captured = []
client = openai.OpenAI(api_key="sk-test", max_retries=0, http_client=httpx.Client(
    transport=httpx.MockTransport(lambda request: captured.append(request.content) or httpx.Response(200, json=REPLY))))


def openai_request():
    messages = [{"role": "system", "content": substitute(SYSTEM)}]
    messages += [{"role": "user", "content": substitute(turn)} for turn in TURNS]
    client.chat.completions.create(model=MODEL, messages=messages)
    return json.loads(captured.pop())


def timed(call):
    start = time.perf_counter_ns()
    call()
    return time.perf_counter_ns() - start


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    assert json.loads(velk_request())["body"] == openai_request(), "the two requests differ"
    for _ in range(200):
        velk_request()
        openai_request()
    velk_times, openai_times = [], []
    for _ in range(rounds):
        velk_times.append(timed(velk_request))
        openai_times.append(timed(openai_request))
    velk_median = statistics.median(velk_times) / 1000
    openai_median = statistics.median(openai_times) / 1000
    print(f"velk {velk_median:.1f} us, openai SDK {openai_median:.1f} us per request; "
          f"openai takes {openai_median / velk_median:.1f}x velk's time ({rounds} rounds)")


if __name__ == "__main__":
    main()
