"""velk.prompt.PromptCard: the class, construction with its defaults and refusals, the attributes and their
setters, the representation, the text form and the holder's part in cycle collection."""

import gc
import json
import subprocess
import sys
import uuid
import weakref

import pytest

import velk.prompt
from prompt_support import raised
from velk._velk.cards import prompt as cards_prompt
from velk.prompt import (AnthropicSettings, OpenAISettings, Prompt, PromptCard, PromptCardMetadata, VelkError)

UID = "01890a5d-ac96-774b-bcce-b302099a8057"
UID_V4 = "5f0d3c1e-8b7a-4c2e-9d4f-1a2b3c4d5e6f"
NOT_A_PROMPT = ("VELK_DATA_400_VALIDATION", "PromptCard requires a velk.prompt.Prompt", {})
LABEL_VALUE_REASON = "label value must be empty or a qualified string with at most 63 characters"
EMBEDDINGS = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}


def chat(text="Hi", model="gpt-4o"):
    return Prompt(text, model, provider="openai")


def embeddings_prompt():
    prompt = Prompt.openai_chat("m")
    prompt.request = EMBEDDINGS
    return prompt


def entry_refusal(reason):
    return ("VELK_DATA_400_VALIDATION", "invalid PromptCard metadata label or annotation", {"reason": reason})


# --- the class ----------------------------------------------------------------


def test_the_class_objects_and_their_docstrings():
    assert velk.prompt.PromptCard is cards_prompt.PromptCard is PromptCard
    assert (PromptCard.__module__, PromptCard.__bases__) == ("velk.prompt", (object,))
    assert PromptCard.__text_signature__ == (
        "(prompt, space=None, name=None, version=None, uid=None, labels=None, annotations=None, metadata=None, "
        "model_settings=None)")
    assert PromptCard.__doc__ == (
        "Local Python-facing `PromptCard` holder.\n\n"
        "A `PromptCard` owns local identity, holder metadata, and an optional live\n"
        "Python `Prompt`. It can save and load local filesystem materialization, but\n"
        "it never registers itself.")
    assert PromptCard.from_path.__text_signature__ == "(path)"
    assert PromptCard.load.__doc__.endswith("format (when the `spec` has a `provider` key). Alias for `from_path`.\n\n"
                                            "# Errors\nReturns a Velk error when filesystem IO, parsing, or envelope "
                                            "validation\nfails.")
    assert PromptCard.save.__text_signature__ == "($self, path)"
    assert PromptCard.content_hash.__doc__ == (
        "Return the `PromptSpec` content hash.\n\n# Errors\nReturns a Velk error when `PromptSpec` validation fails.")
    assert PromptCard.space.__doc__ == "Return the `PromptCard` space."
    assert PromptCard.ref.__doc__.startswith("Return this Prompt Card's exact identity, carrying its registered\n")
    assert cards_prompt.__all__[-3:] == ["PromptReference", "PromptCard", "PromptCardMetadata"]


# --- construction -------------------------------------------------------------

DEFAULTS_SCRIPT = """
import json, sys
from velk.prompt import Prompt, PromptCard
prompt = Prompt("Hi", "gpt-4o", provider="openai")
made = [PromptCard(prompt, **arguments) for arguments in json.load(sys.stdin)]
print(json.dumps([[c.space, c.name, c.version, c.uid, c.labels, c.annotations, repr(c)] for c in made]))
"""

WORKSPACE_TOML = """
[defaults]
space = "team"
[defaults.labels]
team = "b"
zone = "eu"
[kind.Prompt]
space = "prompts"
[kind.Prompt.annotations]
owner = "prompt desk"
[kind.Agent]
space = "agents"
"""


def built_in(directory, argument_sets):
    """Cards built in a fresh interpreter whose working directory is `directory`."""
    finished = subprocess.run([sys.executable, "-c", DEFAULTS_SCRIPT], cwd=directory, input=json.dumps(argument_sets),
                              capture_output=True, text=True, timeout=120, check=True)
    return json.loads(finished.stdout)


def test_built_in_defaults_outside_a_workspace(tmp_path):
    first, second = built_in(tmp_path, [{}, {}])
    assert first[:3] == ["default", "prompt", "0.1.0"] and first[4:6] == [{}, {}]
    assert uuid.UUID(first[3]).version == 7 and str(uuid.UUID(first[3])) == first[3]
    assert second[3] != first[3]
    assert first[6] == 'PromptCard(name="prompt", version="0.1.0", provider=OpenAi, model="gpt-4o")'


def test_workspace_defaults_of_the_prompt_kind_fill_in_after_the_arguments(tmp_path):
    (tmp_path / "velk.toml").write_text(WORKSPACE_TOML)
    plain, explicit = built_in(tmp_path, [{}, {"space": "mine", "labels": {"team": "a"}, "annotations": {"x": "y"}}])
    assert plain[0] == "prompts"
    assert plain[4] == {"team": "b", "zone": "eu"}
    assert plain[5] == {"owner": "prompt desk"}
    assert explicit[0] == "mine"
    assert explicit[4] == {"team": "a", "zone": "eu"}
    assert explicit[5] == {"owner": "prompt desk", "x": "y"}


def test_given_texts_are_kept_unchecked_and_none_counts_as_left_out():
    card = PromptCard(chat(), "x", "", "not a version", "not a uid")
    assert (card.space, card.name, card.version, card.uid) == ("x", "", "not a version", "not a uid")
    defaulted = PromptCard(chat(), None, None, None, None, None, None, None, None)
    assert (defaulted.name, defaulted.version) == ("prompt", "0.1.0")


@pytest.mark.parametrize("value", ["a prompt", None, {"provider": "openai"}, 3])
def test_only_a_prompt_is_a_prompt(value):
    assert raised(PromptCard, value) == NOT_A_PROMPT


def test_the_prompt_is_reported_before_the_labels():
    assert raised(PromptCard, "no", labels={"k": "a-"}) == NOT_A_PROMPT


@pytest.mark.parametrize("arguments, named", [
    ({"space": 1}, "space"), ({"name": b"x"}, "name"), ({"version": 1.0}, "version"), ({"uid": 7}, "uid"),
    ({"labels": ["a"]}, "labels"), ({"labels": {"a": 1}}, "labels"), ({"annotations": {1: "a"}}, "annotations"),
    ({"metadata": {"prompt": {}}}, "metadata"), ({"space": 1, "metadata": 2}, "space"),
])
def test_argument_errors_name_the_first_argument_in_order(arguments, named):
    with pytest.raises(TypeError, match=f"^argument '{named}': "):
        PromptCard(chat(), **arguments)


def test_missing_and_surplus_arguments_are_refused():
    with pytest.raises(TypeError):
        PromptCard()
    with pytest.raises(TypeError):
        PromptCard(chat(), *([None] * 9))
    with pytest.raises(TypeError):
        PromptCard(chat(), colour="blue")


@pytest.mark.parametrize("labels, annotations, reason", [
    ({"stage": "a-"}, None, LABEL_VALUE_REASON),
    ({"stage": "x" * 64}, None, LABEL_VALUE_REASON),
    ({"a//b": "ok", "b": "bad-"}, None,
     "metadata key must match [prefix/]name with DNS-style prefix and qualified name"),
    ({"internal.velk.io/x": "y"}, None, "metadata key uses a reserved Velk prefix"),
    (None, {"note": "\u00e9" * 2049}, "annotation value must be at most 4096 characters"),
    (None, {"api_token": "x"}, "metadata must not contain secret-looking keys or values"),
])
def test_refused_labels_and_annotations(labels, annotations, reason):
    assert raised(PromptCard, chat(), labels=labels, annotations=annotations) == entry_refusal(reason)


def test_accepted_entries_at_the_limits_come_back_in_key_order():
    card = PromptCard(chat(), labels={"zeta": "x" * 63, "Team": "", "alpha": "a.b_c-d"},
                      annotations={"note": "n" * 4096})
    assert list(card.labels) == ["Team", "alpha", "zeta"]
    assert card.annotations == {"note": "n" * 4096}
    returned = card.labels
    returned["extra"] = "1"
    assert "extra" not in card.labels


def test_the_metadata_argument_is_checked_but_its_prompt_is_not_used():
    card = PromptCard(chat("from the prompt"), metadata=PromptCardMetadata(chat("from the metadata")))
    assert card.metadata.to_dict()["prompt"]["body"]["messages"] == [{"role": "user", "content": "from the prompt"}]


def test_a_subclass_builds_instances_of_itself():
    class Greeting(PromptCard):
        pass

    card = Greeting(chat(), name="greeting")
    assert type(card) is Greeting and card.name == "greeting"


def test_two_cards_of_one_prompt_get_different_uids():
    prompt = chat()
    assert PromptCard(prompt).uid != PromptCard(prompt).uid


# --- the live prompt and the settings -----------------------------------------


def test_the_live_prompt_is_a_copy_kept_by_the_card():
    given = chat("Hello ${name}")
    card = PromptCard(given)
    live = card.prompt
    assert live is card.prompt and live is not given
    assert type(live) is Prompt
    hash_before = card.content_hash
    live.bind_mut("name", "Ada")
    given.bind_mut("name", "Grace")
    assert card.content_hash == hash_before
    assert card.parameters == ["name"]
    assert card.metadata.to_dict() == PromptCard(chat("Hello ${name}")).metadata.to_dict()


def test_model_settings_go_into_the_card_and_its_live_prompt():
    card = PromptCard(chat(), model_settings={"temperature": 0.25})
    settings = card.model_settings
    assert type(settings) is OpenAISettings and settings.to_dict() == {"temperature": 0.25}
    assert card.model_settings is not settings
    assert card.prompt.model_settings.to_dict() == {"temperature": 0.25}
    assert card.metadata.to_dict()["prompt"]["body"]["temperature"] == 0.25


def test_settings_of_another_provider_or_kind_are_refused():
    code, message, _ = raised(PromptCard, chat(), model_settings=AnthropicSettings(max_tokens=5))
    assert code == "VELK_PROMPT_400_SETTINGS_PROVIDER_MISMATCH"
    assert raised(PromptCard, chat(), model_settings=[1])[1].endswith(
        "model_settings must be a typed settings object or a dict")
    assert PromptCard(embeddings_prompt()).model_settings is None
    assert raised(PromptCard, embeddings_prompt(), model_settings={"x": 1})[1].endswith(
        "this prompt request does not support model_settings")


def test_setting_the_prompt_replaces_the_card_prompt_and_the_live_one():
    card = PromptCard(chat("first"), model_settings={"temperature": 0.5})
    replacement = Prompt("second", "claude", provider="anthropic")
    card.prompt = replacement
    assert card.prompt is not replacement and card.prompt is card.prompt
    assert card.model_settings.to_dict() == {"max_tokens": 4096}
    assert repr(card).endswith('provider=Anthropic, model="claude")')
    with pytest.raises(VelkError) as caught:
        card.prompt = "third"
    assert (caught.value.code, caught.value.message) == NOT_A_PROMPT[:2]
    assert repr(card).endswith('model="claude")')


def test_setting_metadata_drops_the_live_prompt():
    card = PromptCard(chat())
    card.metadata = PromptCardMetadata(Prompt("other", "claude", provider="anthropic"))
    first, second = card.prompt, card.prompt
    assert first is not second
    assert first.model == "claude"
    assert repr(card).endswith('provider=Anthropic, model="claude")')
    with pytest.raises(TypeError, match="^argument 'value': "):
        card.metadata = {"prompt": None}


# --- identity and metadata setters --------------------------------------------


def test_identity_setters_keep_any_text():
    card = PromptCard(chat())
    card.space, card.name, card.version, card.uid = "x", "", "v", ""
    assert (card.space, card.name, card.version, card.uid) == ("x", "", "v", "")
    for attribute in ["space", "name", "version", "uid"]:
        with pytest.raises(TypeError, match="^argument 'value': "):
            setattr(card, attribute, 1)
    with pytest.raises(AttributeError, match="^property has no deleter$"):
        del card.name
    with pytest.raises(AttributeError):
        card.content_hash = "sha256:0"


def test_label_setters_check_and_replace_the_whole_map(tmp_path):
    card = PromptCard(chat(), labels={"a": "1", "b": "2"})
    card.labels = {"Team": "a"}
    assert card.labels == {"Team": "a"}
    with pytest.raises(VelkError) as caught:
        card.labels = {"Team": "a-"}
    assert (caught.value.code, caught.value.message, caught.value.details) == entry_refusal(LABEL_VALUE_REASON)
    assert card.labels == {"Team": "a"}
    card.annotations = {"note": "free text, any characters: é"}
    assert card.annotations == {"note": "free text, any characters: é"}
    for attribute in ["labels", "annotations"]:
        with pytest.raises(TypeError, match="^argument 'value': "):
            setattr(card, attribute, None)


# --- representation and text form ---------------------------------------------


@pytest.mark.parametrize("provider, shown", [
    ("acme", 'Custom("acme")'), ("google", "Google"), ("vertex", "Vertex"), ("anthropic", "Anthropic"),
])
def test_repr_names_the_provider_in_its_debug_form(provider, shown):
    card = PromptCard(Prompt("Hi", "m", provider=provider), name='say "hi"\n', version="1.0.0")
    assert repr(card) == f'PromptCard(name="say \\"hi\\"\\n", version="1.0.0", provider={shown}, model="m")'


def test_str_is_the_indented_envelope_or_the_invalid_text():
    card = PromptCard(chat(), space="team", name="greeter", version="1.0.0", uid=UID)
    text = str(card)
    assert text.startswith('{\n  "apiVersion": "velk/v1",\n  "kind": "Prompt",')
    assert json.loads(text) == card.model_dump()
    card.name = ""
    assert str(card) == "PromptCard(invalid=[VELK_SPEC_400_VALIDATION] invalid card name: )"
    card.name, card.space = "ab", "x"
    assert str(card) == "PromptCard(invalid=[VELK_SPEC_400_VALIDATION] invalid card name: ab)"
    card.name, card.uid = "abc", UID_V4
    assert str(card) == f"PromptCard(invalid=[VELK_SPEC_400_VALIDATION] invalid card space: x)"
    card.space = "team"
    assert str(card) == f"PromptCard(invalid=[VELK_SPEC_400_VALIDATION] invalid card uid: {UID_V4})"
    card.uid = ""
    assert "uid" not in json.loads(str(card))["metadata"]


def test_an_invalid_prompt_still_has_a_repr_and_metadata():
    card = PromptCard(embeddings_prompt())
    assert repr(card) == 'PromptCard(name="prompt", version="0.1.0", provider=OpenAi, model="text-embedding-3-small")'
    assert str(card).startswith("PromptCard(invalid=[VELK_PROMPT_400_INVALID] ")
    assert type(card.metadata) is PromptCardMetadata


# --- cycle collection ---------------------------------------------------------


def test_the_collector_sees_the_live_prompt_and_collects_a_cycle():
    class Greeting(PromptCard):
        pass

    card = Greeting(chat())
    live = card.prompt
    assert gc.is_tracked(card)
    assert any(referent is live for referent in gc.get_referents(card))
    card.itself = card
    gone = weakref.ref(card)
    del card
    gc.collect()
    assert gone() is None
    assert live.model == "gpt-4o"
