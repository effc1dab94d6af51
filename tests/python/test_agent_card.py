"""velk.cards.agent.AgentCard: construction and its refusals, the getters,
the envelope conversions and their round trips, an Agent's card, and the
holder's part in cycle collection."""

import gc
import json
import subprocess
import sys
import uuid
import weakref

import pytest

import velk._velk.cards as cards_module
from velk._velk import VelkError
from velk._velk.agent import Agent
from velk._velk.cards import CardRef
from velk._velk.cards.agent import AgentCard
from velk._velk.cards.prompt import PromptReference
from velk.prompt import Prompt

NATIVE = {"kind": "native"}
GATEWAY = {"kind": "velk_gateway", "deployment": "prod-east"}
UID = "0190a8f0-7d3b-7c4a-9b2e-1f2a3b4c5d6e"
METADATA_ERROR = ("VELK_DATA_400_VALIDATION", "invalid AgentCard metadata label or annotation")


def card_prompt():
    return PromptReference.card("summarize", "1.0.0", space="team")


def made(prompt=None, **kwargs):
    arguments = {"execution_route": NATIVE, "space": "team", "name": "planner", "version": "1.2.3", "uid": UID}
    arguments.update(kwargs)
    return AgentCard(card_prompt() if prompt is None else prompt, **arguments)


def refused(call):
    with pytest.raises(VelkError) as caught:
        call()
    return caught.value.code, caught.value.message, caught.value.details


def everything(card):
    """What a card carries, as plain Python values."""
    return {"space": card.space, "name": card.name, "version": card.version, "uid": card.uid, "labels": card.labels,
            "annotations": card.annotations, "spec": card.spec, "kind": card.kind,
            "cascade_children": card.cascade_children, "prompt_ref": card.prompt_ref.model_dump(),
            "envelope": card.model_dump()}


# --- the class ----------------------------------------------------------------


def test_one_class_object_in_both_modules_with_its_docstring():
    assert cards_module.AgentCard is AgentCard
    assert AgentCard.__module__ == "velk.cards.agent"
    assert AgentCard.__text_signature__ == (
        "(prompt, *, execution_route, space=None, name=None, version=None, uid=None, labels=None, annotations=None)")
    assert AgentCard.__doc__ == (
        "Python adapter around the canonical native [`AgentCard`].\n\n"
        "The native card remains the only owner of durable identity and spec state.\n"
        "This adapter adds typed Python projections for the prompt reference and,\n"
        "once hydrated through state, the registered Prompt Card it pins, without\n"
        "duplicating envelope conversion.")
    assert AgentCard.model_validate_json.__text_signature__ == "(json_string)"
    assert AgentCard._from_draft_json.__text_signature__ == "(json_string)"
    assert AgentCard.prompt.__text_signature__ == "($self)"
    assert AgentCard.cascade_children.__doc__ == "Return derived prompt cascade children."


# --- construction -------------------------------------------------------------

DEFAULTS_SCRIPT = """
import json, sys
from velk._velk.cards.agent import AgentCard
from velk._velk.cards.prompt import PromptReference
reference = PromptReference.card("summarize", "1.0.0", space="team")
made = [AgentCard(reference, execution_route={"kind": "native"}, **arguments) for arguments in json.load(sys.stdin)]
print(json.dumps([[c.space, c.name, c.version, c.uid, c.labels, c.annotations] for c in made]))
"""


def built_in(directory, argument_sets):
    """Cards built in a fresh interpreter whose working directory is `directory`."""
    finished = subprocess.run([sys.executable, "-c", DEFAULTS_SCRIPT], cwd=directory, input=json.dumps(argument_sets),
                              capture_output=True, text=True, timeout=120, check=True)
    return json.loads(finished.stdout)


def test_built_in_defaults_outside_a_workspace(tmp_path):
    first, second = built_in(tmp_path, [{}, {}])
    assert first[:3] == ["default", "agent", "0.1.0"] and first[4:] == [{}, {}]
    assert uuid.UUID(first[3]).version == 7 and str(uuid.UUID(first[3])) == first[3]
    assert second[3] != first[3]


def test_a_malformed_workspace_file_is_raised(tmp_path):
    (tmp_path / "velk.toml").write_text("this is [not toml")
    (tmp_path / "velk.toml").chmod(0o644)
    with pytest.raises(subprocess.CalledProcessError) as caught:
        built_in(tmp_path, [{}])
    assert "VelkError: TOML parse error at line 1, column 6" in caught.value.stderr


WORKSPACE_TOML = """
[defaults]
space = "team"
[defaults.labels]
team = "b"
zone = "eu"
[defaults.annotations]
note = "from defaults"
[kind.Agent]
space = "agents"
[kind.Agent.labels]
tier = "gold"
zone = "us"
[kind.Data]
space = "datasets"
"""


def test_workspace_defaults_fill_in_after_the_arguments(tmp_path):
    (tmp_path / "velk.toml").write_text(WORKSPACE_TOML)
    (tmp_path / "velk.toml").chmod(0o644)
    (tmp_path / "nested").mkdir()
    plain, explicit = built_in(tmp_path / "nested", [{}, {"space": "explicit", "labels": {"team": "a"},
                                                         "annotations": {"note": "mine"}}])
    assert plain[0] == "agents"
    assert plain[4] == {"team": "b", "tier": "gold", "zone": "us"}
    assert list(plain[4]) == ["team", "tier", "zone"]
    assert plain[5] == {"note": "from defaults"}
    assert explicit[0] == "explicit"
    assert explicit[4] == {"team": "a", "tier": "gold", "zone": "us"}
    assert explicit[5] == {"note": "mine"}


@pytest.mark.parametrize("route", [NATIVE, GATEWAY])
def test_the_route_is_read_into_the_spec(route):
    card = made(execution_route=route)
    assert card.spec == {"prompt": card_prompt().model_dump(), "execution_route": route}


@pytest.mark.parametrize("route, reason", [
    ({"kind": "velk_gateway"}, "missing field `deployment`"),
    ({"deployment": "prod-east"}, "missing field `kind`"),
])
def test_unreadable_routes(route, reason):
    code, message, details = refused(lambda: made(execution_route=route))
    assert (code, message) == ("VELK_SPEC_400_VALIDATION", "execution_route is invalid: " + reason)
    assert details == {"field": "execution_route", "reason": reason}


def test_a_route_of_an_unknown_kind_is_invalid():
    code, message, details = refused(lambda: made(execution_route={"kind": "warp"}))
    assert code == "VELK_SPEC_400_VALIDATION" and message.startswith("execution_route is invalid: ")
    assert details["field"] == "execution_route" and "warp" in details["reason"]


@pytest.mark.parametrize("arguments, named", [
    ({"prompt": "summarize"}, "prompt"),
    ({"prompt": "summarize", "execution_route": [NATIVE]}, "prompt"),
    ({"execution_route": [NATIVE]}, "execution_route"),
    ({"execution_route": None}, "execution_route"),
    ({"execution_route": [NATIVE], "space": 3}, "execution_route"),
    ({"space": 3, "labels": []}, "space"),
    ({"name": b"planner"}, "name"),
    ({"version": 1}, "version"),
    ({"uid": uuid.uuid4()}, "uid"),
    ({"labels": ["a"], "annotations": 3}, "labels"),
    ({"labels": {"a": 1}}, "labels"),
    ({"annotations": {1: "a"}}, "annotations"),
])
def test_argument_errors_name_the_first_argument_in_order(arguments, named):
    with pytest.raises(TypeError) as caught:
        made(**arguments)
    assert str(caught.value).startswith(f"argument '{named}': ")


def test_missing_and_positional_arguments_are_refused():
    with pytest.raises(TypeError):
        AgentCard(card_prompt())
    with pytest.raises(TypeError):
        AgentCard(card_prompt(), NATIVE)
    assert AgentCard(prompt=card_prompt(), execution_route=NATIVE, name="planner").name == "planner"


@pytest.mark.parametrize("arguments, message", [
    ({"space": ""}, "metadata.space is required and cannot be empty"),
    ({"name": "ab"}, "metadata.name must be a valid CardName: identifier must match [a-z][a-z0-9_-]{2,63}"),
    ({"name": "ab", "version": "1.0"}, "metadata.name must be a valid CardName: "),
    ({"version": "1.0"}, "metadata.version must be a semantic version: "),
    ({"version": ""}, "metadata.version must be a semantic version: "),
    ({"space": "ab"}, "metadata.space is invalid: "),
    ({"uid": str(uuid.uuid4())}, "metadata.uid is invalid: "),
])
def test_identity_errors(arguments, message):
    code, text, details = refused(lambda: made(**arguments))
    assert code == "VELK_AGENT_422_VALIDATION" and text.startswith(message)
    assert details == {"detail": text}


def test_an_empty_uid_stays_empty():
    card = made(uid="")
    assert card.uid == ""
    assert "uid" not in card.model_dump()["metadata"]
    assert "uid" not in json.loads(card.model_dump_json())["metadata"]


def test_given_texts_are_kept_as_they_are():
    card = made(uid=UID.upper())
    assert card.uid == UID.upper()


@pytest.mark.parametrize("labels, annotations, reason", [
    ({"a/b/c": "x"}, None, "metadata key must match [prefix/]name with DNS-style prefix and qualified name"),
    ({"": "x"}, None, "metadata key must match [prefix/]name with DNS-style prefix and qualified name"),
    ({"tier": "gold-"}, None, "label value must be empty or a qualified string with at most 63 characters"),
    ({"tier": "a" * 64}, None, "label value must be empty or a qualified string with at most 63 characters"),
    ({"velk.io/team": "x"}, None, "metadata key uses a reserved Velk prefix"),
    ({"internal.velk.io/team": "x"}, None, "metadata key uses a reserved Velk prefix"),
    ({"api_token": "x"}, None, "metadata must not contain secret-looking keys or values"),
    (None, {"note": "a" * 4097}, "annotation value must be at most 4096 characters"),
    (None, {"note": "é" * 2049}, "annotation value must be at most 4096 characters"),
    (None, {"note": "Bearer abc"}, "metadata must not contain secret-looking keys or values"),
    # The smaller key fails first; labels are checked before annotations.
    ({"a/b/c": "x", "b": "bad-"}, None, "metadata key must match [prefix/]name with DNS-style prefix and qualified name"),
    ({"tier": "gold-"}, {"a/b/c": "x"}, "label value must be empty or a qualified string with at most 63 characters"),
])
def test_refused_labels_and_annotations(labels, annotations, reason):
    code, message, details = refused(lambda: made(labels=labels, annotations=annotations))
    assert (code, message) == METADATA_ERROR
    assert details == {"reason": reason}


def test_accepted_labels_and_annotations_at_the_limits():
    card = made(labels={"Tier": "a" * 63, "empty": ""}, annotations={"note": "a" * 4096, "blank": ""})
    assert card.labels == {"Tier": "a" * 63, "empty": ""}
    assert card.annotations == {"blank": "", "note": "a" * 4096}


def test_labels_come_back_in_key_order_as_new_dicts():
    card = made(labels={"zeta": "1", "alpha": "2", "mid": "3"}, annotations={"b": "x", "a": "y"})
    assert list(card.labels) == ["alpha", "mid", "zeta"]
    assert list(card.annotations) == ["a", "b"]
    card.labels["alpha"] = "changed"
    assert card.labels["alpha"] == "2"
    assert card.labels is not card.labels


def test_a_subclass_builds_instances_of_itself():
    class Planner(AgentCard):
        pass

    card = Planner(card_prompt(), execution_route=NATIVE, name="planner")
    assert type(card) is Planner and card.name == "planner"


# --- getters ------------------------------------------------------------------


def test_prompt_ref_is_a_copy_kept_by_the_card():
    given = card_prompt()
    card = made(given)
    assert card.prompt_ref is card.prompt_ref
    assert card.prompt_ref is not given
    assert (card.prompt_ref.kind, card.prompt_ref.model_dump()) == ("card", given.model_dump())


def inline_prompt():
    return PromptReference.inline(Prompt.openai_chat("gpt-4o", system="Be brief."))


SIBLING = '{"sibling": {"kind": "Prompt", "name": "summarize", "version": "1.0.0", "space": "team"}}'


@pytest.mark.parametrize("reference, children", [
    (card_prompt, 1),
    (lambda: PromptReference.model_validate_json(SIBLING), 1),
    (inline_prompt, 0),
    (lambda: PromptReference.model_validate_json('"prompts/summarize.yaml"'), 0),
])
def test_cascade_children_per_prompt_form(reference, children):
    given = reference()
    card = made(given)
    assert card.prompt_ref.kind == given.kind
    found = card.cascade_children
    assert isinstance(found, list) and len(found) == children
    if children:
        assert isinstance(found[0], CardRef) and found[0] == given.card_ref
        assert found[0] is not card.cascade_children[0]
    assert card.spec["prompt"] == given.model_dump()


def test_spec_and_kind_of_a_fresh_card():
    card = made()
    assert list(card.spec) == ["prompt", "execution_route"]
    assert card.kind == "Agent"


def test_prompt_without_hydration_is_refused():
    assert refused(made().prompt) == (
        "VELK_DATA_400_VALIDATION", "AgentCard has no hydrated Prompt Card; load it through VelkState", {})


def test_repr_quotes_the_identity():
    assert repr(made()) == 'AgentCard(name="planner", version="1.2.3", space="team")'
    assert repr(AgentCard._from_draft_json(made(space="default", name="agent", version="0.1.0").model_dump_json())) == (
        'AgentCard(name="agent", version="0.1.0", space="default")')


# --- envelopes ----------------------------------------------------------------


def test_model_dump_is_the_envelope_of_model_dump_json():
    card = made(execution_route=GATEWAY, labels={"tier": "gold"}, annotations={"note": "hi"})
    text = card.model_dump_json()
    assert card._to_card_envelope_json() == text
    assert json.loads(text) == card.model_dump()
    document = card.model_dump()
    assert list(document) == ["apiVersion", "kind", "metadata", "spec", "relationships"]
    assert (document["apiVersion"], document["kind"]) == ("velk/v1", "Agent")
    assert document["metadata"] == {"name": "planner", "version": "1.2.3", "space": "team", "uid": UID,
                                    "labels": {"tier": "gold"}, "annotations": {"note": "hi"}}
    assert document["spec"] == card.spec and document["relationships"] == {}


@pytest.mark.parametrize("reference", [card_prompt, inline_prompt,
                                       lambda: PromptReference.model_validate_json(SIBLING)])
def test_model_validate_json_reads_back_what_model_dump_json_wrote(reference):
    card = made(reference(), labels={"zone": "eu", "tier": "gold"}, annotations={"note": "line\nbreak"})
    again = AgentCard.model_validate_json(card.model_dump_json())
    assert type(again) is AgentCard
    assert everything(again) == everything(card)
    assert AgentCard.model_validate_json(json_string=card.model_dump_json()).uid == UID


def test_a_persisted_envelope_needs_a_uid_and_a_draft_does_not():
    document = made().model_dump()
    del document["metadata"]["uid"]
    text = json.dumps(document)
    assert refused(lambda: AgentCard.model_validate_json(text)) == (
        "VELK_DATA_400_VALIDATION", "AgentCard persisted envelope is missing metadata.uid", {})
    draft = AgentCard._from_draft_json(text)
    assert draft.uid == "" and draft.name == "planner"
    assert json.loads(draft.model_dump_json()) == document


def test_reading_applies_no_workspace_default():
    document = made().model_dump()
    del document["metadata"]["space"]
    card = AgentCard.model_validate_json(json.dumps(document))
    assert card.space == "default" and card.labels == {}


@pytest.mark.parametrize("reader", [AgentCard.model_validate_json, AgentCard._from_draft_json])
def test_refused_envelopes(reader):
    code, message, details = refused(lambda: reader("{not json"))
    assert code == "VELK_SPEC_400_VALIDATION" and message.startswith("JSON input failed validation: ")
    assert details == {"source": message.removeprefix("JSON input failed validation: ")}

    partial = made().model_dump()
    partial["metadata"]["version"] = "1.2"
    code, message, _ = refused(lambda: reader(json.dumps(partial)))
    assert (code, message) == ("VELK_AGENT_422_VALIDATION", "Agent Card envelope missing resolved version pin")

    with pytest.raises(TypeError) as caught:
        reader(b"{}")
    assert str(caught.value).startswith("argument 'json_string': ")


def test_a_prompt_card_envelope_is_not_an_agent_card():
    document = {"apiVersion": "velk/v1", "kind": "Prompt", "metadata": {"name": "summarize", "version": "1.0.0"},
                "spec": {"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": "Hi"}]}}
    code, message, _ = refused(lambda: AgentCard._from_draft_json(json.dumps(document)))
    assert (code, message) == ("VELK_AGENT_422_VALIDATION", "expected kind Agent, got Prompt")


# --- an Agent's card ----------------------------------------------------------


def described_agent():
    return Agent(prompt=Prompt.openai_chat("gpt-4o", system="Be brief."), name="planner", version="1.0.0",
                 space="team", labels={"tier": "gold"}, annotations={"note": "hi"}, execution_route=GATEWAY)


def test_agent_to_card_gives_a_draft_agent_card():
    agent = described_agent()
    card = agent.to_card()
    assert type(card) is AgentCard
    assert (card.space, card.name, card.version, card.uid) == ("team", "planner", "1.0.0", "")
    assert (card.labels, card.annotations) == ({"tier": "gold"}, {"note": "hi"})
    assert card.spec == json.loads(agent.model_dump_json())["spec"]
    assert card.spec["execution_route"] == GATEWAY
    assert card.prompt_ref.kind == "inline" and card.cascade_children == []
    assert card.model_dump() == json.loads(agent.model_dump_json())


def test_an_agent_saved_and_loaded_back_has_an_equal_card(tmp_path):
    card = described_agent().to_card()
    from_json = Agent.model_validate_json(card.model_dump_json())
    assert everything(from_json.to_card()) == everything(card)

    path = tmp_path / "agents" / "planner.yaml"
    described_agent().save(path)
    assert everything(Agent.from_yaml(path).to_card()) == everything(card)


# --- cycle collection ---------------------------------------------------------


class Hydrated:
    """Stands in for the Prompt card the hydrated state attaches."""


def test_a_cycle_through_the_hydrated_slot_is_collected(boundary):
    attached = Hydrated()
    card = boundary.agent_card_hydrated(made().model_dump_json(), attached)
    assert card.prompt() is attached and card.prompt() is card.prompt()
    assert gc.is_tracked(card)
    attached.card = card
    gone = weakref.ref(attached)
    del attached, card
    gc.collect()
    assert gone() is None


def test_a_cycle_through_a_subclass_instance_is_collected():
    class Planner(AgentCard):
        pass

    card = Planner(card_prompt(), execution_route=NATIVE)
    card.itself = card
    reference = card.prompt_ref
    gone = weakref.ref(card)
    del card
    gc.collect()
    assert gone() is None
    assert reference.kind == "card"


def test_a_cleared_card_refuses_its_python_objects(boundary):
    card = boundary.agent_card_hydrated(made().model_dump_json(), Hydrated())
    assert boundary.agent_card_cleared(card) is card
    # The probe's copy of the class raises the probe's copy of the error class.
    for read, message in [(lambda: card.prompt_ref, "AgentCard prompt reference was cleared"),
                          (card.prompt, "AgentCard has no hydrated Prompt Card; load it through VelkState")]:
        with pytest.raises(boundary.VelkError) as caught:
            read()
        assert (caught.value.code, caught.value.message) == ("VELK_DATA_400_VALIDATION", message)
    assert (card.name, card.cascade_children[0].name) == ("planner", "summarize")
