"""Rendering a 20-message chat prompt with 5 variables: velk against a plain `dict` and `json.dumps`.

velk: a `Prompt.openai_chat(...)` built once with a system text and 19 user turns holding the
placeholders; each request is `render(**values)` and the request's JSON text (`model_dump_json`).
peer: the same request body built as a Python dict, the values put in with `str.replace`, then
`json.dumps`; the floor a Python user compares with.

Both give the same body (checked before timing). The contenders run alternately, one request each
per round, in rounds of `timeit`; the figures are the minimum and the median per request and the
ratio of the medians (above 1: velk is faster).
Run: .venv/bin/python bench/prompt_render_vs_dict.py [rounds]
"""

import json
import statistics
import sys
import timeit

from velk.prompt import Prompt

VALUES = {"name": "Ada", "city": "Zurich", "topic": "prompt caching", "tone": "friendly", "limit": "120 words"}
SYSTEM = "You are a ${tone} assistant. Answer in at most {{limit}}."
TURNS = [f"Turn {i}: ${{name}} from {{{{city}}}} asks about ${{topic}} (part {i})." for i in range(19)]
MODEL = "gpt-4o-mini"
PER_ROUND = 50

PROMPT = Prompt.openai_chat(MODEL, system=SYSTEM, messages=TURNS)


def velk_request():
    return PROMPT.render(**VALUES).model_dump_json()


# Both placeholder forms of every variable, spelled out once.
REPLACEMENTS = [(form.format(key), value) for key, value in VALUES.items() for form in ("${{{}}}", "{{{{{}}}}}")]


def substitute(text):
    for placeholder, value in REPLACEMENTS:
        text = text.replace(placeholder, value)
    return text


def dict_request():
    messages = [{"role": "system", "content": substitute(SYSTEM)}]
    messages += [{"role": "user", "content": substitute(turn)} for turn in TURNS]
    return json.dumps({"model": MODEL, "messages": messages})


def per_request_us(call):
    return timeit.timeit(call, number=PER_ROUND) / PER_ROUND * 1e6


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 400
    assert json.loads(velk_request())["body"] == json.loads(dict_request()), "the two requests differ"
    velk_times, dict_times = [], []
    for _ in range(rounds):
        velk_times.append(per_request_us(velk_request))
        dict_times.append(per_request_us(dict_request))
    velk_median = statistics.median(velk_times)
    dict_median = statistics.median(dict_times)
    print(f"velk render + model_dump_json: min {min(velk_times):.1f} us, median {velk_median:.1f} us")
    print(f"dict + json.dumps:             min {min(dict_times):.1f} us, median {dict_median:.1f} us")
    print(f"dict + json.dumps takes {dict_median / velk_median:.2f}x velk's time ({rounds} rounds of {PER_ROUND})")


if __name__ == "__main__":
    main()
