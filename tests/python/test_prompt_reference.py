"""PromptReference of velk.prompt: an agent's prompt slot made by `card`, `inline` or `model_validate_json`,
read back through its getters, `model_dump` and `model_dump_json`."""

import json

import pytest

import velk._velk as native
import velk.prompt
from velk._velk.agent import Agent, AgentError
from velk._velk.cards.prompt import PromptReference
from velk.prompt import Prompt, VelkError

from prompt_support import raised

UID = "01890a5d-ac96-774b-bcce-b302099a8057"
UID_V4 = "5f0d3c1e-8b7a-4c2e-9d4f-1a2b3c4d5e6f"
NO_FORM = "data did not match any variant of untagged enum InlineableRef"
CARD = {"kind": "Prompt", "name": "greeter", "version": "1.2.0", "space": "team"}
PINNED = {**CARD, "uid": UID}
AUTHORED = {
    "provider": "anthropic",
    "model": "claude-sonnet",
    "system": "Be brief.",
    "messages": [{"role": "user", "content": "Hello ${name}"}],
    "settings": {"temperature": 0.5, "max_output_tokens": 100},
}


def refused_json(reason):
    """What model_validate_json raises for a reader failure."""
    return ("VELK_SPEC_400_VALIDATION", "JSON input failed validation: " + reason, {"source": reason})


# The class itself


def test_the_class_lives_in_velk_prompt_without_a_constructor():
    assert (PromptReference.__module__, PromptReference.__name__, PromptReference.__bases__) == (
        "velk.prompt", "PromptReference", (object,))
    assert velk.prompt.PromptReference is PromptReference
    with pytest.raises(TypeError):
        PromptReference()
    assert native.cards.prompt.__all__[:len(native.prompt.__all__) + 1] == native.prompt.__all__ + ["PromptReference"]


def test_docstrings():
    assert PromptReference.__doc__ == (
        "Python-facing inlineable prompt reference.\n\n"
        "This is the Python authoring surface for an Agent's prompt slot. It points\n"
        "at a registered Prompt Card or carries a native inline prompt.")
    assert PromptReference.card.__text_signature__ == "(name, version, *, space, uid=None)"
    assert PromptReference.card.__doc__ == (
        "Build a prompt reference that points at a registered Prompt Card.\n\n"
        "# Errors\nReturns a Velk error when the card identity fields are invalid.")
    assert PromptReference.inline.__text_signature__ == "(prompt)"
    assert PromptReference.inline.__doc__ == (
        "Build an inline prompt reference from a Python `Prompt`.\n\n"
        "# Errors\nReturns a Velk error when the prompt is invalid.")
    assert PromptReference.kind.__doc__ == "Return `card` or `inline`."
    assert PromptReference.card_ref.__doc__ == "Return the exact Card reference when this is a card-backed prompt."
    assert PromptReference.prompt.__doc__ == (
        "Return the typed runtime Prompt when this reference is inline.\n\n"
        "# Errors\nReturns a Python allocation error when the runtime wrapper cannot be\ncreated.")
    assert PromptReference.model_dump.__text_signature__ == "($self)"
    assert PromptReference.model_dump.__doc__ == (
        "Return this prompt reference as a Python dictionary.\n\n"
        "# Errors\nReturns a Velk error when JSON conversion fails.")
    assert PromptReference.model_dump_json.__text_signature__ == "($self)"
    assert PromptReference.model_dump_json.__doc__ == (
        "Return this prompt reference as JSON.\n\n"
        "# Errors\nReturns a Velk error when JSON serialization fails.")
    assert PromptReference.model_validate_json.__text_signature__ == "(data)"
    assert PromptReference.model_validate_json.__doc__ == (
        "Rebuild a prompt reference from caller-supplied JSON.\n\n"
        "# Errors\nReturns `VELK_SPEC_400_VALIDATION` when the JSON is malformed or names\n"
        "a reference kind other than `card` or `inline`.")


# card


def test_card_builds_a_prompt_card_reference():
    reference = PromptReference.card("greeter", "1.2.0", space="team")
    assert reference.kind == "card"
    assert reference.prompt is None
    assert reference.model_dump() == CARD
    assert list(reference.model_dump()) == ["kind", "name", "version", "space"]
    assert reference.model_dump_json() == json.dumps(CARD, separators=(",", ":"))
    card_ref = reference.card_ref
    assert (card_ref.name, card_ref.version, card_ref.space, card_ref.uid) == ("greeter", "1.2.0", "team", None)
    assert reference.card_ref is not card_ref
    assert repr(reference) == 'PromptReference(kind="card")'


@pytest.mark.parametrize("uid, written", [(None, CARD), ("", CARD), (UID, PINNED)])
def test_card_uid_none_and_empty_mean_no_uid(uid, written):
    reference = PromptReference.card(name="greeter", version="1.2.0", space="team", uid=uid)
    assert reference.model_dump() == written
    assert reference.card_ref.uid == written.get("uid")


@pytest.mark.parametrize("name, version, space, uid, error", [
    ("Greeter", "1.2.0", "team", None,
     ("invalid card name: Greeter",
      {"field": "name", "value": "Greeter", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"})),
    ("ab", "1.2.0", "team", None,
     ("invalid card name: ab",
      {"field": "name", "value": "ab", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"})),
    # The name is checked before the version.
    ("ab", "one", "team", None,
     ("invalid card name: ab",
      {"field": "name", "value": "ab", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"})),
    ("greeter", "", "team", None,
     ("invalid card version: ", {"field": "version", "value": "", "source": "empty version string"})),
    ("greeter", "1.2.0", "", None, ("card space is required and cannot be empty", {"field": "space"})),
    ("greeter", "1.2.0", "AB", None,
     ("invalid card space: AB",
      {"field": "space", "value": "AB", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"})),
    ("greeter", "1.2.0", "team", UID_V4,
     (f"invalid card uid: {UID_V4}", {"field": "uid", "value": UID_V4, "source": "identifier must be a UUIDv7"})),
])
def test_card_refuses_an_invalid_identity(name, version, space, uid, error):
    code, message, details = raised(PromptReference.card, name, version, space=space, uid=uid)
    assert (code, message, details) == ("VELK_SPEC_400_VALIDATION", *error)


def test_card_argument_errors():
    with pytest.raises(TypeError, match="space"):
        PromptReference.card("greeter", "1.2.0")
    with pytest.raises(TypeError):
        PromptReference.card("greeter", "1.2.0", "team")
    with pytest.raises(TypeError, match="name"):
        PromptReference.card(1, "1.2.0", space="team")
    with pytest.raises(TypeError, match="uid"):
        PromptReference.card("greeter", "1.2.0", space="team", uid=7)


# inline


def test_inline_holds_its_own_copy_of_the_prompt():
    prompt = Prompt.anthropic("claude-sonnet", system="Be brief.", messages=["Hello ${name}"])
    reference = PromptReference.inline(prompt)
    assert (reference.kind, reference.card_ref) == ("inline", None)
    assert repr(reference) == 'PromptReference(kind="inline")'
    assert reference.model_dump() == prompt.model_dump()
    assert json.loads(reference.model_dump_json()) == reference.model_dump()

    prompt.model = "claude-other"
    assert reference.prompt.model == "claude-sonnet"
    assert reference.model_dump()["model"] == "claude-sonnet"


def test_each_prompt_read_is_a_new_independent_prompt():
    reference = PromptReference.inline(Prompt.openai_chat("gpt-4o", messages=["Hi ${name}"]))
    first, second = reference.prompt, reference.prompt
    assert isinstance(first, Prompt)
    assert first is not second
    assert first.model_dump() == second.model_dump()
    assert first.variables == ["name"]
    first.model = "gpt-other"
    assert (second.model, reference.prompt.model) == ("gpt-4o", "gpt-4o")


@pytest.mark.parametrize("given", [42, "Hello", AUTHORED, None, Prompt])
def test_inline_takes_only_a_prompt(given):
    assert raised(PromptReference.inline, given) == (
        "VELK_DATA_400_VALIDATION", "PromptCard requires a velk.prompt.Prompt", {})


def test_inline_does_not_take_a_reference():
    reference = PromptReference.inline(Prompt.openai_chat("gpt-4o"))
    assert raised(PromptReference.inline, reference) == (
        "VELK_DATA_400_VALIDATION", "PromptCard requires a velk.prompt.Prompt", {})


# model_validate_json: each form


@pytest.mark.parametrize("given, kind, dumped", [
    (CARD, "card", CARD),
    (PINNED, "card", PINNED),
    ({"uid": UID, "space": "team", "version": "1.2.0", "name": "greeter", "kind": "Prompt"}, "card", PINNED),
    (["Prompt", "greeter", "1.2.0"], "card", {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}),
    (["Prompt", "greeter", "1.2.0", "team", UID], "card", PINNED),
    (["Prompt", "greeter", "1.2.0", None], "card", {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}),
    # Members the card form does not know are ignored, an authored prompt's among them.
    ({**CARD, "provider": "openai", "model": "gpt-4o", "note": 1}, "card", CARD),
    ({**CARD, "kind": "Model"}, "card", {**CARD, "kind": "Model"}),
    ({**CARD, "version": "1.2.0-rc.1+build.5"}, "card", {**CARD, "version": "1.2.0-rc.1+build.5"}),
    ({**CARD, "space": None}, "card", {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}),
    ({"sibling": CARD}, "sibling", {"sibling": CARD}),
    ({"note": "ignored", "sibling": PINNED}, "sibling", {"sibling": PINNED}),
    ({"sibling": ["Prompt", "greeter", "1.2.0", "team"]}, "sibling", {"sibling": CARD}),
    ("prompts/greeter.yaml", "path", "prompts/greeter.yaml"),
    ("", "path", ""),
])
def test_references_read_as_their_form(given, kind, dumped):
    reference = PromptReference.model_validate_json(json.dumps(given))
    assert reference.kind == kind
    assert reference.prompt is None
    assert reference.model_dump() == dumped
    assert json.loads(reference.model_dump_json()) == dumped
    assert repr(reference) == f'PromptReference(kind="{kind}")'
    if kind == "path":
        assert reference.card_ref is None
        assert isinstance(reference.model_dump(), str)


def test_the_card_ref_of_a_sibling():
    reference = PromptReference.model_validate_json(json.dumps({"sibling": PINNED}))
    card_ref = reference.card_ref
    assert (card_ref.name, card_ref.version, card_ref.space, card_ref.uid) == ("greeter", "1.2.0", "team", UID)
    assert str(card_ref) == f"team/Prompt/greeter@1.2.0#{UID}"


@pytest.mark.parametrize("given", [
    AUTHORED,
    {**AUTHORED, "format": None, "body": None, "response_format": None},
    ["anthropic", "claude-sonnet", None, None, "Be brief.", AUTHORED["messages"], AUTHORED["settings"]],
    {"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
     "body": {"messages": [{"role": "user", "content": "hi"}]}},
])
def test_authored_prompts_read_as_the_inline_form(given):
    reference = PromptReference.model_validate_json(json.dumps(given))
    assert (reference.kind, reference.card_ref) == ("inline", None)
    prompt = reference.prompt
    assert isinstance(prompt, Prompt)
    assert prompt.model == (given["model"] if isinstance(given, dict) else "claude-sonnet")
    assert reference.model_dump() == prompt.model_dump()
    again = PromptReference.model_validate_json(reference.model_dump_json())
    assert again.kind == "inline"
    assert again.model_dump() == reference.model_dump()


def test_an_inline_prompt_read_from_json_keeps_only_its_validated_form():
    # The slot holds the validated prompt alone, so it is written as its native request.
    reference = PromptReference.model_validate_json(json.dumps(AUTHORED))
    dumped = reference.model_dump()
    assert list(dumped) == ["provider", "model", "format", "body"]
    assert (dumped["provider"], dumped["model"], dumped["format"]) == ("anthropic", "claude-sonnet", "messages")
    assert dumped["body"]["system"] == "Be brief."
    assert reference.prompt.variables == ["name"]


def test_an_inline_prompt_made_from_a_prompt_keeps_its_authored_form():
    authored = {"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": "hi"}]}
    reference = PromptReference.inline(Prompt.model_validate_json(json.dumps(authored)))
    assert reference.model_dump() == authored
    assert reference.model_dump_json() == json.dumps(authored, separators=(",", ":"))


@pytest.mark.parametrize("given", [
    None, 42, 1.5, True, [], {},
    ["Prompt", "greeter"],
    ["Prompt", "greeter", "1.2.0", "team", UID, "extra"],
    {**CARD, "name": "ab"},
    {**CARD, "name": "Greeter"},
    {**CARD, "version": ""},
    {**CARD, "version": "1.0"},
    {**CARD, "space": "AB"},
    {**CARD, "uid": UID_V4},
    {**CARD, "kind": "prompt"},
    {"sibling": {**CARD, "version": "one"}},
    {"sibling": None},
    # An authored prompt with an unknown member, or one its validation refuses.
    {**AUTHORED, "temperature": 0.5},
    {**AUTHORED, "settings": {"temperature": 0.5}},
    {**AUTHORED, "provider": "Not A Provider"},
    {key: value for key, value in AUTHORED.items() if key != "model"},
])
def test_values_that_fit_no_form(given):
    assert raised(PromptReference.model_validate_json, json.dumps(given)) == refused_json(NO_FORM)


@pytest.mark.parametrize("text", [
    '{"kind": "Prompt", "name": "greeter", "name": "other", "version": "1.2.0"}',
    '{"sibling": {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}, '
    '"sibling": {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}}',
    '{"provider": "openai", "model": "a", "model": "b"}',
])
def test_a_repeated_member_fits_no_form(text):
    assert raised(PromptReference.model_validate_json, text) == refused_json(NO_FORM)


@pytest.mark.parametrize("text, reason", [
    (json.dumps(CARD) + " x", f"trailing characters at line 1 column {len(json.dumps(CARD)) + 2}"),
    ('"prompt" x', "trailing characters at line 1 column 10"),
    ('"prompt"\n\n  ]', "trailing characters at line 3 column 3"),
    ('"prompt" "other"', "trailing characters at line 1 column 10"),
    # A value no form reads is reported as such, whatever follows it.
    ("null x", NO_FORM),
    ("{} x", NO_FORM),
    ("not json", "expected ident at line 1 column 2"),
    ("", "EOF while parsing a value at line 1 column 0"),
    ('{"sibling": ', "EOF while parsing a value at line 1 column 12"),
    ("[1,\n2,]", "trailing comma at line 2 column 3"),
])
def test_json_text_refusals(text, reason):
    assert raised(PromptReference.model_validate_json, text) == refused_json(reason)


def test_whitespace_may_follow_the_value():
    reference = PromptReference.model_validate_json(' \t"prompts/a.yaml" \t\r\n ')
    assert (reference.kind, reference.model_dump()) == ("path", "prompts/a.yaml")


def test_model_validate_json_takes_a_str():
    with pytest.raises(TypeError, match="data"):
        PromptReference.model_validate_json(b'"prompts/a.yaml"')
    with pytest.raises(TypeError):
        PromptReference.model_validate_json()


# Round trips and writing


@pytest.mark.parametrize("make", [
    lambda: PromptReference.card("greeter", "1.2.0", space="team", uid=UID),
    lambda: PromptReference.model_validate_json(json.dumps({"sibling": CARD})),
    lambda: PromptReference.model_validate_json('"prompts/greeter.yaml"'),
    lambda: PromptReference.inline(Prompt.openai_chat("gpt-4o", system="s", messages=["Hi ${name}"])),
])
def test_the_json_text_reads_back_as_the_same_reference(make):
    reference = make()
    text = reference.model_dump_json()
    assert json.loads(text) == reference.model_dump()
    again = PromptReference.model_validate_json(text)
    assert again.kind == reference.kind
    assert again.model_dump_json() == text
    if reference.card_ref is not None:
        assert again.card_ref == reference.card_ref


def test_texts_are_escaped_as_json():
    path = 'a "quoted"\nline\x01/é'
    reference = PromptReference.model_validate_json(json.dumps(path))
    assert reference.model_dump_json() == '"a \\"quoted\\"\\nline\\u0001/é"'
    assert reference.model_dump() == path


# The Agent takes a reference through its JSON text


def test_an_agent_takes_an_inline_reference():
    reference = PromptReference.inline(Prompt.openai_chat("gpt-4o", system="Be brief."))
    agent = Agent(prompt=reference)
    assert (agent.provider, agent.model) == ("openai", "gpt-4o")


def test_an_agent_given_a_card_reference_looks_for_the_card():
    with pytest.raises(AgentError) as caught:
        Agent(prompt=PromptReference.card("greeter", "1.2.0", space="team"))
    error = caught.value
    assert (error.code, error.message, error.details) == (
        "VELK_AGENT_404_PROMPT_CARD", "Prompt Card not found: team/Prompt/greeter@1.2.0", {"card_ref": CARD})


def test_an_agent_given_a_path_reference_wants_it_rewritten():
    with pytest.raises(VelkError) as caught:
        Agent(prompt=PromptReference.model_validate_json('"prompts/greeter.yaml"'))
    assert caught.value.code == "VELK_REGISTRY_400_UNRESOLVED_PATH_REF"
