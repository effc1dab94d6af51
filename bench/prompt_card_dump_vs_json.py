"""The compact JSON envelope of 10,000 Prompt cards: velk against `json.dumps` (and orjson when installed).

velk: `PromptCard.model_dump_json()` of each card, built once.
peers: the same envelopes as dicts (each card's `model_dump()`, taken once) written by
`json.dumps(separators=(",", ":"), ensure_ascii=False)`, and by `orjson.dumps` when orjson can be imported.

The cards vary: portable and native prompts, 1 to 8 messages, labels and annotations on some. Every side
gives the same text for every card (checked before timing). Each output is dropped as soon as it is made,
on every side: keeping 10,000 outputs alive slows the writers that allocate them. The contenders run
alternately in rounds; the figures are the minimum and the median of a pass over all cards, and the median
and range of velk's time over each peer's in the same round.
Run: .venv/bin/python bench/prompt_card_dump_vs_json.py [rounds]
"""

import json
import statistics
import sys
import time

from velk.prompt import Prompt, PromptCard

try:
    import orjson
except ImportError:
    orjson = None

CARD_COUNT = 10_000


def card(index):
    messages = [f"Turn {turn} of card {index}: ${{name}} asks about part {turn}." for turn in range(1 + index % 8)]
    if index % 2:
        prompt = Prompt.openai_chat("gpt-4o-mini", messages=messages)
    else:
        portable = {"provider": "anthropic", "model": "claude-sonnet", "system": "You are a helpful assistant.",
                    "messages": [{"role": "user", "content": text} for text in messages],
                    "settings": {"temperature": 0.5, "max_output_tokens": 256 + index % 100}}
        prompt = Prompt.model_validate_json(json.dumps(portable))
    labels = {"team": f"t{index % 13}"} if index % 3 == 0 else None
    annotations = {"note": f"card {index}"} if index % 5 == 0 else None
    return PromptCard(prompt, space="team", name=f"card-{index}", version=f"1.{index % 7}.0", labels=labels,
                      annotations=annotations)


def compact(document):
    return json.dumps(document, separators=(",", ":"), ensure_ascii=False)


def each_card_json(cards):
    for one in cards:
        one.model_dump_json()


def each_compact(documents):
    for document in documents:
        compact(document)


def each_orjson(documents):
    dumps = orjson.dumps
    for document in documents:
        dumps(document)


def timed(write):
    started = time.perf_counter()
    write()
    return time.perf_counter() - started


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    cards = [card(index) for index in range(CARD_COUNT)]
    documents = [one.model_dump() for one in cards]
    assert all(one.model_dump_json() == compact(document) for one, document in zip(cards, documents))
    if orjson is not None:
        assert all(one.model_dump_json() == orjson.dumps(document).decode() for one, document in zip(cards, documents))
    contenders = {
        "velk model_dump_json": lambda: each_card_json(cards),
        "json.dumps(compact)": lambda: each_compact(documents),
    }
    if orjson is not None:
        contenders["orjson.dumps"] = lambda: each_orjson(documents)
    times = {label: [] for label in contenders}
    for _ in range(rounds):
        for label, write in contenders.items():
            times[label].append(timed(write) * 1e3)
    medians = {label: statistics.median(values) for label, values in times.items()}
    for label, values in times.items():
        print(f"{label:22} min {min(values):7.1f} ms, median {medians[label]:7.1f} ms ({CARD_COUNT} cards)")
    velk = times["velk model_dump_json"]
    for label, values in times.items():
        if label != "velk model_dump_json":
            ratios = [ours / theirs for ours, theirs in zip(velk, values)]
            print(f"velk takes {medians['velk model_dump_json'] / medians[label]:.2f}x the time of {label} "
                  f"(each round: median {statistics.median(ratios):.2f}x, range {min(ratios):.2f}-{max(ratios):.2f}x)")
    if orjson is None:
        print("orjson is not installed: compared against json.dumps only")


if __name__ == "__main__":
    main()
