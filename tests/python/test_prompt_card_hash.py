"""The content hash, parameters and binding state of velk.prompt.PromptCard, checked against hashlib over the
canonical JSON Python's json module writes of the card's spec."""

import hashlib
import json
import re

import pytest

from prompt_support import raised
from velk.prompt import Prompt, PromptCard, PromptCardMetadata


def card_of(authored, **identity):
    return PromptCard(Prompt.model_validate_json(json.dumps(authored)), **identity)


def independent_hash(card):
    """sha256 of the spec's canonical JSON; valid for specs without integral floats."""
    canonical = json.dumps(card.metadata.to_spec(), sort_keys=True, separators=(",", ":"), ensure_ascii=False)
    return "sha256:" + hashlib.sha256(canonical.encode()).hexdigest()


AUTHORED = {
    "provider": "anthropic", "model": "claude-sonnet", "system": "Be brief, \"exact\" and kind.\n",
    "messages": [{"role": "user", "content": "Tell ${name} about {{topic}} — é"},
                 {"role": "assistant", "content": [{"type": "text", "text": "Sure."}]}],
    "settings": {"temperature": 0.7, "top_p": 0.25, "max_output_tokens": 300,
                 "stop_sequences": ["END"]},
    "response_format": {"type": "object", "properties": {"answer": {"type": "string"}}},
}


def test_the_hash_is_the_digest_of_the_canonical_spec():
    card = card_of(AUTHORED)
    assert re.fullmatch("sha256:[0-9a-f]{64}", card.content_hash)
    assert card.content_hash == independent_hash(card)
    assert card.content_hash == card.content_hash


def test_native_prompts_hash_their_body_the_same_way():
    card = PromptCard(Prompt("Hi", "gpt-4o", provider="openai", model_settings={"temperature": 0.5}))
    assert card.content_hash == independent_hash(card)


def test_member_order_and_number_spelling_do_not_change_the_hash():
    reordered = {key: AUTHORED[key] for key in reversed(list(AUTHORED))}
    reordered["settings"] = {key: AUTHORED["settings"][key] for key in reversed(list(AUTHORED["settings"]))}
    assert card_of(reordered).content_hash == card_of(AUTHORED).content_hash
    one = {**AUTHORED, "settings": {**AUTHORED["settings"], "temperature": 1}}
    one_point_zero = {**AUTHORED, "settings": {**AUTHORED["settings"], "temperature": 1.0}}
    assert card_of(one).content_hash == card_of(one_point_zero).content_hash
    changed = {**AUTHORED, "settings": {**AUTHORED["settings"], "temperature": 0.8}}
    assert card_of(changed).content_hash != card_of(AUTHORED).content_hash


def test_body_member_order_does_not_change_the_hash():
    body = {"messages": [{"role": "user", "content": "Hi"}], "temperature": 0.5, "max_tokens": 9}
    first = {"provider": "openai", "model": "gpt-4o", "format": "chat_completion", "body": body}
    second = {"body": dict(reversed(list(body.items()))), "format": "chat_completion", "model": "gpt-4o",
              "provider": "openai"}
    assert card_of(first).content_hash == card_of(second).content_hash == independent_hash(card_of(first))


def test_the_identity_is_not_hashed():
    plain = card_of(AUTHORED)
    other = card_of(AUTHORED, space="elsewhere", name="another", version="9.9.9", uid="",
                    labels={"a": "b"}, annotations={"c": "d"})
    assert other.content_hash == plain.content_hash


@pytest.mark.parametrize("content, parameters", [
    ("Tell ${name} about {{topic}} and ${name}", ["name", "topic"]),
    ("No variables at all.", []),
    ([{"type": "image", "source": "${media:photo}"}], []),
])
def test_parameters_and_binding_state(content, parameters):
    card = card_of({"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": content}]})
    assert card.parameters == parameters
    assert card.is_fully_bound is (parameters == [])
    assert card.parameters is not card.parameters


def test_a_prompt_that_is_no_valid_spec_has_no_hash():
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}
    card = PromptCard(prompt)
    first, *others = [raised(lambda attribute=attribute: getattr(card, attribute)) for attribute in
                      ["content_hash", "parameters", "is_fully_bound"]]
    assert others == [first, first]
    code, message, _ = first
    assert code.startswith("VELK_") and "this request kind is not a Prompt format" in message
    assert type(card.metadata) is PromptCardMetadata


def test_the_hash_follows_the_metadata_not_the_live_prompt():
    card = card_of(AUTHORED)
    before = card.content_hash
    card.prompt.bind_mut("name", "Ada")
    assert card.content_hash == before
    card.metadata = PromptCardMetadata(Prompt("Other", "gpt-4o", provider="openai"))
    assert card.content_hash != before and card.parameters == []
