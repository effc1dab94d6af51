"""The content hash of a Prompt card with a 20-message prompt: velk against `json.dumps` and `hashlib`.

velk: `PromptCard.content_hash` of a card built once; each read checks the prompt as the card's spec,
writes its authored form as canonical JSON and hashes it (nothing is cached).
peer: the card's spec dict (taken once) written by `json.dumps(sort_keys=True)` and hashed by
`hashlib.sha256`; the floor of hashing the same document in Python, without any check.

Two prompts: a portable one (system text, 20 alternating messages, settings) and a native OpenAI chat one
(20 messages). Both sides give the same hash (checked before timing). The contenders run alternately in
rounds of `timeit`; the figures are the minimum and the median per read and the ratio of the medians.
Run: .venv/bin/python bench/prompt_card_hash_vs_hashlib.py [rounds]
"""

import hashlib
import json
import statistics
import sys
import timeit

from velk.prompt import Prompt, PromptCard

PER_ROUND = 200
MESSAGES = [{"role": "user" if i % 2 == 0 else "assistant",
             "content": f"Turn {i}: ${{name}} asks about {{{{topic}}}} and the weather in part {i}."}
            for i in range(20)]
PORTABLE = {"provider": "anthropic", "model": "claude-sonnet", "system": "You are a helpful assistant.",
            "messages": MESSAGES, "settings": {"temperature": 0.7, "max_output_tokens": 512}}
NATIVE = Prompt.openai_chat("gpt-4o-mini", messages=[message["content"] for message in MESSAGES])

CARDS = {"portable": PromptCard(Prompt.model_validate_json(json.dumps(PORTABLE))), "native": PromptCard(NATIVE)}


def hashlib_hash(spec):
    text = json.dumps(spec, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
    return "sha256:" + hashlib.sha256(text.encode()).hexdigest()


def per_read_us(call):
    return timeit.timeit(call, number=PER_ROUND) / PER_ROUND * 1e6


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    for label, card in CARDS.items():
        spec = card.metadata.to_spec()
        assert card.content_hash == hashlib_hash(spec), "the two hashes differ"
        velk_times, peer_times = [], []
        for _ in range(rounds):
            velk_times.append(per_read_us(lambda: card.content_hash))
            peer_times.append(per_read_us(lambda: hashlib_hash(spec)))
        velk_median, peer_median = statistics.median(velk_times), statistics.median(peer_times)
        print(f"{label}: velk content_hash      min {min(velk_times):.1f} us, median {velk_median:.1f} us")
        print(f"{label}: json.dumps + hashlib   min {min(peer_times):.1f} us, median {peer_median:.1f} us")
        print(f"{label}: velk takes {velk_median / peer_median:.2f}x the floor's time ({rounds} rounds of {PER_ROUND})")


if __name__ == "__main__":
    main()
