"""velk.prompt.PromptCardMetadata: the placeholder prompt, settings, and the two views of the held prompt."""

import pytest

from prompt_support import raised
from velk.prompt import AnthropicSettings, Prompt, PromptCardMetadata
from velk._velk.cards.prompt import PromptReference

NOT_A_PROMPT = ("VELK_DATA_400_VALIDATION", "PromptCard requires a velk.prompt.Prompt", {})
PLACEHOLDER = {"provider": "openai", "model": "placeholder", "messages": [{"role": "user", "content": "placeholder"}]}


def test_the_class_object():
    assert PromptCardMetadata.__module__ == "velk.prompt"
    assert PromptCardMetadata.__text_signature__ == "(prompt=None, *, model_settings=None)"
    assert PromptCardMetadata.__doc__ == (
        "Python-holder metadata accumulated by a local `PromptCard`.\n\n"
        "This is not a registry record. It stores the native Drune prompt that will\n"
        "be wrapped in a Velk `PromptSpec` when the holder is serialized.")
    assert PromptCardMetadata.to_spec.__doc__ == (
        "Convert this metadata into a `PromptSpec` dictionary.\n\n"
        "# Errors\nReturns a Velk error when `PromptSpec` validation or JSON conversion fails.")


@pytest.mark.parametrize("metadata", [PromptCardMetadata(), PromptCardMetadata(None, model_settings=None)])
def test_without_a_prompt_it_holds_the_placeholder(metadata):
    assert metadata.to_dict() == {"prompt": PLACEHOLDER}
    assert list(metadata.to_dict()["prompt"]) == ["provider", "model", "messages"]
    assert metadata.to_spec() == PLACEHOLDER


@pytest.mark.parametrize("value", ["text", {"provider": "openai"}, 3])
def test_anything_but_a_prompt_is_refused(value):
    assert raised(PromptCardMetadata, value) == NOT_A_PROMPT
    assert raised(PromptReference.inline, value) == NOT_A_PROMPT


def test_settings_go_by_keyword_only():
    prompt = Prompt("hi", "claude", provider="anthropic")
    with pytest.raises(TypeError):
        PromptCardMetadata(prompt, {"max_tokens": 5})
    for settings in [{"max_tokens": 5}, AnthropicSettings(max_tokens=5)]:
        body = PromptCardMetadata(prompt, model_settings=settings).to_spec()["body"]
        assert body["max_tokens"] == 5
    code, _, _ = raised(PromptCardMetadata, Prompt("hi", "gpt-4o", provider="openai"),
                        model_settings=AnthropicSettings(max_tokens=5))
    assert code == "VELK_PROMPT_400_SETTINGS_PROVIDER_MISMATCH"


def test_a_later_change_of_the_prompt_does_not_reach_the_metadata():
    prompt = Prompt("Hello ${name}", "gpt-4o", provider="openai")
    metadata = PromptCardMetadata(prompt)
    before = metadata.to_dict()
    prompt.bind_mut("name", "Ada")
    assert metadata.to_dict() == before


def test_to_dict_shows_the_prompt_as_held_and_to_spec_only_a_valid_one():
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}
    metadata = PromptCardMetadata(prompt)
    code, message, details = raised(metadata.to_dict)
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert "this request kind is not a Prompt format" in details["source"]
    assert raised(metadata.to_spec)[0].startswith("VELK_PROMPT_")

    authored = Prompt.model_validate_json(
        '{"provider": "anthropic", "model": "claude", "system": "Be brief.",'
        ' "messages": [{"role": "user", "content": "Hi ${who}"}], "settings": {"temperature": 1, "max_output_tokens": 64}}')
    held = PromptCardMetadata(authored).to_dict()
    assert list(held) == ["prompt"]
    assert held["prompt"] == PromptCardMetadata(authored).to_spec()
    assert held["prompt"]["settings"] == {"temperature": 1.0, "max_output_tokens": 64}
    assert "format" not in held["prompt"] and "body" not in held["prompt"]
