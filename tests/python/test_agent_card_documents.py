"""The Agent card methods over native agents, reached through the boundary probe until the Agent class calls them:
an agent written as JSON text, a typed card, a YAML string and a saved file, read back by independent readers, and
agents rebuilt from card JSON text and YAML files."""

import io
import json
import os
import pathlib

import pytest
import ruamel.yaml
import yaml

import velk._velk

PROMPT = {"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": "Plan the day."}]}
PLANNER = {"prompt": PROMPT, "name": "planner", "version": "0.3.0"}
UID = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d"
CARD_REF = {"kind": "Prompt", "name": "greeter", "version": "1.0.0", "space": "team"}


def described(**members):
    return json.dumps({**PLANNER, **members})


@pytest.fixture
def refused(boundary):
    def run(call, *arguments):
        with pytest.raises(boundary.VelkError) as caught:
            call(*arguments)
        error = caught.value
        return error.code, error.message, error.details, type(error).__name__

    return run


def test_model_dump_json_is_compact_and_reads_back_with_json(boundary):
    text = boundary.agent_card_dump_json(described(labels={"team": "search"}, tool_names=["search", "calc"]))
    assert text.startswith('{"apiVersion":"velk/v1","kind":"Agent","metadata":{"name":"planner","version":"0.3.0",'
                           '"space":"default","labels":{"team":"search"}},"spec":{"prompt":')
    assert text.endswith(',"execution_route":{"kind":"native"},"tool_names":["search","calc"],'
                         '"run_config":{"max_iterations":10,"tool_concurrency_cap":8}},"relationships":{}}')
    envelope = json.loads(text)
    assert list(envelope) == ["apiVersion", "kind", "metadata", "spec", "relationships"]
    assert json.dumps(envelope, separators=(",", ":"), ensure_ascii=False) == text


def test_model_dump_json_refusals(boundary, refused):
    assert refused(boundary.agent_card_dump_json, json.dumps({"prompt": PROMPT})) == (
        "VELK_AGENT_422_MISSING_NAME", "AgentCard name is required before saving", {"field": "metadata.name"},
        "AgentError")
    assert refused(boundary.agent_card_dump_json, json.dumps({"prompt": PROMPT, "name": "planner"}))[0] == (
        "VELK_AGENT_422_MISSING_VERSION")
    assert refused(boundary.agent_card_dump_json, described(space="")) == (
        "VELK_SPEC_500_INTERNAL",
        "[VELK_AGENT_422_VALIDATION] metadata.space is required and cannot be empty",
        {"boundary": "drune_agent_python"}, "VelkError")
    code, message, _, _ = refused(boundary.agent_card_dump_json, described(name="ab"))
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "[VELK_AGENT_422_VALIDATION] metadata.name must be a valid "
                               "CardName: identifier must match [a-z][a-z0-9_-]{2,63}")


def test_validate_registrable_refuses_runtime_tools_only(boundary, refused):
    assert boundary.agent_card_validate_registrable(json.dumps({"prompt": PROMPT})) is None
    assert refused(boundary.agent_card_validate_registrable, described(name="ab", tool_names=["search", "calc"])) == (
        "VELK_AGENT_422_RUNTIME_LOCAL_TOOLS_NOT_REGISTRABLE", "runtime-local tool names are not registrable",
        {"tool_names": ["search", "calc"]}, "AgentError")


class DraftCard:
    """Stands in for velk._velk.cards.agent.AgentCard: keeps what _from_draft_json was given."""

    received = []

    @staticmethod
    def _from_draft_json(json_string):
        DraftCard.received.append(json_string)
        return ("card", json_string)


def test_to_card_hands_the_json_text_to_from_draft_json(boundary, monkeypatch):
    monkeypatch.setattr(velk._velk.cards.agent, "AgentCard", DraftCard, raising=False)
    DraftCard.received.clear()
    agent = described(tool_names=["search"])
    assert boundary.agent_card_to_card(agent) == ("card", boundary.agent_card_dump_json(agent))
    assert "uid" not in json.loads(DraftCard.received[0])["metadata"]


def test_to_card_raises_what_the_card_class_raises(boundary, refused, monkeypatch):
    class Refusing:
        @staticmethod
        def _from_draft_json(json_string):
            raise boundary.VelkError("VELK_AGENT_422_VALIDATION", "refused by the card class")

    monkeypatch.setattr(velk._velk.cards.agent, "AgentCard", Refusing, raising=False)
    code, message, _, _ = refused(boundary.agent_card_to_card, described())
    assert (code, message) == ("VELK_AGENT_422_VALIDATION", "refused by the card class")


def test_to_card_without_the_card_class(boundary, refused, monkeypatch):
    monkeypatch.delattr(velk._velk.cards.agent, "AgentCard", raising=False)
    code, message, _, _ = refused(boundary.agent_card_to_card, described())
    assert "AgentCard" in message


LABELS = {"a": "true", "b": "0123", "c": "", "d": "~", "e": "1.5", "f": "- item", "g": "key: value", "h": "ünï"}


@pytest.mark.parametrize("reader", ["pyyaml", "ruamel"])
def test_yaml_document_reads_back_with_independent_readers(boundary, reader):
    agent = described(labels=LABELS, annotations={"note": "line one\nline two\n"}, tool_names=["search"],
                      route={"kind": "velk_gateway", "deployment": "prod-east"}, timeout_ms=1500, uid=UID)
    text = boundary.agent_card_to_yaml(agent)
    if reader == "pyyaml":
        document = yaml.safe_load(text)
    else:
        document = ruamel.yaml.YAML(typ="safe", pure=True).load(io.StringIO(text))
    assert document == json.loads(boundary.agent_card_dump_json(agent))
    assert not text.startswith("---") and text.endswith("\n") and "..." not in text


def test_to_yaml_string_failure_is_a_yaml_error(boundary, refused):
    source = "[VELK_AGENT_422_VALIDATION] metadata.space is required and cannot be empty"
    assert refused(boundary.agent_card_to_yaml, described(space="")) == (
        "VELK_AGENT_422_VALIDATION", "AgentCard YAML codec failed: " + source, {"source": source}, "AgentError")


def test_save_takes_a_path_like_and_refuses_bytes(boundary, tmp_path):
    target = tmp_path / "deeper" / "planner.yaml"
    boundary.agent_card_save(described(), target)
    assert target.read_text() == boundary.agent_card_to_yaml(described())
    boundary.agent_card_save(described(), str(target))
    with pytest.raises(TypeError):
        boundary.agent_card_save(described(), bytes(target))
    assert sorted(p.name for p in target.parent.iterdir()) == ["planner.yaml"]


def test_save_below_a_regular_file(boundary, refused, tmp_path):
    regular = tmp_path / "regular"
    regular.write_text("kept")
    code, message, details, class_name = refused(boundary.agent_card_save, described(), regular / "a.yaml")
    assert (code, class_name, details["path"]) == ("VELK_AGENT_422_VALIDATION", "AgentError", str(regular))
    assert message.startswith(f"AgentCard IO failed at {regular}: ")
    assert regular.read_text() == "kept"


def test_json_and_yaml_loads_give_equal_agents(boundary, tmp_path):
    tool = f"card-doc-search-{os.getpid()}"
    boundary.tool._register_tool(tool, "Searches.", {"type": "object"}, None, lambda **_: 1)
    agent = described(tool_names=[tool], labels={"team": "search"}, uid=UID, space="team", timeout_ms=1500,
                      session_recent_limit=3)
    path = tmp_path / "planner.yaml"
    boundary.agent_card_save(agent, path)
    from_yaml = boundary.agent_card_load_yaml(path)
    from_json = boundary.agent_card_load_json(boundary.agent_card_dump_json(agent))
    assert from_yaml == from_json
    assert from_yaml["id"] == "planner" and from_yaml["uid"] == UID and from_yaml["tools"] == [tool]
    assert from_yaml["timeout_ns"] == 1_500_000_000 and from_yaml["session_recent_limit"] == 3
    assert from_yaml["card_run_config"] == {"max_iterations": 10, "tool_concurrency_cap": 8,
                                            "session_recent_limit": 3, "timeout_ms": 1500}


def card_json(spec=None, metadata=None, head='"apiVersion":"velk/v1","kind":"Agent",'):
    spec = spec or {"prompt": PROMPT, "execution_route": {"kind": "native"}}
    metadata = metadata or {"name": "planner", "version": "0.3.0"}
    return "{" + head + '"metadata":' + json.dumps(metadata) + ',"spec":' + json.dumps(spec) + "}"


def test_model_validate_json_defaults(boundary):
    agent = boundary.agent_card_load_json(card_json(head='"kind":"Agent",'))
    assert (agent["space"], agent["uid"], agent["id"], agent["max_iterations"], agent["tool_concurrency_cap"],
            agent["session_recent_limit"], agent["timeout_ns"]) == ("default", None, "planner", 10, 8, None, None)
    assert agent["card_run_config"] == {} and agent["has_prompt"]


def test_model_validate_json_refusals(boundary, refused):
    def reason(text):
        code, message, details, class_name = refused(boundary.agent_card_load_json, text)
        assert (code, class_name, details["argument"]) == ("VELK_AGENT_422_INVALID_ARGUMENT", "AgentError", "json")
        assert message == "invalid argument 'json': " + details["reason"]
        return details["reason"]

    assert reason(card_json(head='"apiVersion":"v2","kind":"Agent",')) == "expected apiVersion velk/v1, got v2"
    assert reason(card_json(metadata={"name": "planner", "version": "1.0"})) == (
        "[VELK_AGENT_422_VALIDATION] Agent Card envelope missing resolved version pin")
    assert reason(card_json() + "x").startswith("trailing characters at line 1 column ")


def test_model_validate_json_prompt_and_tool_failures(boundary, refused):
    missing = f"card-doc-missing-{os.getpid()}"
    reference = {"prompt": CARD_REF, "execution_route": {"kind": "native"}}
    code, message, details, _ = refused(boundary.agent_card_load_json,
                                        card_json(spec={**reference, "tool_names": [missing, "other-missing"]}))
    assert (code, message, details["name"]) == (
        "VELK_AGENT_404_RUNTIME_LOCAL_TOOL_NOT_FOUND", f"runtime-local tool `{missing}` was not found", missing)
    assert details["available"] == sorted(details["available"])
    assert refused(boundary.agent_card_load_json, card_json(spec=reference)) == (
        "VELK_AGENT_404_PROMPT_CARD", "Prompt Card not found: team/Prompt/greeter@1.0.0", {"card_ref": CARD_REF},
        "AgentError")
    assert refused(boundary.agent_card_load_json,
                   card_json(spec={"prompt": "prompts/greeter.yaml", "execution_route": {"kind": "native"}})) == (
        "VELK_REGISTRY_400_UNRESOLVED_PATH_REF",
        "prompt path must be rewritten by the loader before runtime resolution", {"field": "prompt"}, "VelkError")


def test_from_yaml_failures(boundary, refused, tmp_path):
    missing = tmp_path / "missing.yaml"
    code, message, details, _ = refused(boundary.agent_card_load_yaml, missing)
    assert code == "VELK_AGENT_422_VALIDATION" and message.startswith(f"AgentCard IO failed at {missing}: ")
    empty = tmp_path / "empty.yaml"
    empty.write_text("")
    assert refused(boundary.agent_card_load_yaml, empty)[1] == "AgentCard YAML codec failed: EOF while parsing a value"
    two = tmp_path / "two.yaml"
    document = boundary.agent_card_to_yaml(described())
    two.write_text(document + "---\n" + document)
    assert refused(boundary.agent_card_load_yaml, two)[1] == (
        "AgentCard YAML codec failed: deserializing from YAML containing more than one document is not supported")
