"""The Agent card methods as the Agent class offers them: documents written
and read back, and the refusals of an agent that cannot be saved or
registered."""

import json
import os
import stat

import pytest
import yaml

from velk._velk.agent import Agent, AgentError
from velk.prompt import Prompt


class Tool:
    name = "lookup"
    description = "a tool"
    input_schema = {"type": "object"}
    output_schema = {"type": "string"}

    @staticmethod
    def fn(**kwargs):
        return "ok"


def named_agent(**kwargs):
    return Agent(prompt=Prompt.openai_chat("gpt-4o", system="Be brief."), name="planner", version="1.0.0",
                 space="team", labels={"tier": "gold"}, **kwargs)


def test_json_and_yaml_documents_read_back_into_agents(tmp_path):
    agent = named_agent()
    document = json.loads(agent.model_dump_json())
    assert document["metadata"]["name"] == "planner"
    again = Agent.model_validate_json(agent.model_dump_json())
    assert (again.name, again.version, again.space, again.model) == ("planner", "1.0.0", "team", "gpt-4o")
    assert again.id != agent.id

    assert yaml.safe_load(agent.to_yaml_string()) == document
    path = tmp_path / "cards" / "planner.yaml"
    assert agent.save(path) is None
    loaded = Agent.from_yaml(str(path))
    assert (loaded.name, loaded.version, loaded.provider, loaded.model) == ("planner", "1.0.0", "openai", "gpt-4o")


def test_save_keeps_an_existing_files_mode_and_writes_through_a_link(tmp_path):
    private = tmp_path / "private.yaml"
    private.write_text("old")
    private.chmod(0o600)
    named_agent().save(private)
    assert stat.S_IMODE(private.stat().st_mode) == 0o600
    assert yaml.safe_load(private.read_text())["metadata"]["name"] == "planner"

    cards = tmp_path / "cards"
    cards.mkdir()
    target = cards / "planner.yaml"
    target.write_text("old")
    link = tmp_path / "planner.yaml"
    link.symlink_to(target)
    named_agent().save(link)
    assert link.is_symlink() and os.readlink(link) == str(target)
    assert yaml.safe_load(target.read_text())["metadata"]["name"] == "planner"
    assert sorted(path.name for path in tmp_path.iterdir()) == ["cards", "planner.yaml", "private.yaml"]
    assert [path.name for path in cards.iterdir()] == ["planner.yaml"]


def test_save_gives_a_new_file_the_umasks_mode(tmp_path):
    saved = os.umask(0o027)
    try:
        named_agent().save(tmp_path / "new.yaml")
    finally:
        os.umask(saved)
    assert stat.S_IMODE((tmp_path / "new.yaml").stat().st_mode) == 0o640


def test_agents_that_cannot_be_saved_or_registered():
    nameless = Agent(prompt=Prompt.openai_chat("gpt-4o", system="Be brief."))
    with pytest.raises(AgentError) as caught:
        nameless.to_yaml_string()
    assert caught.value.message == "AgentCard name is required before saving"
    named_agent().validate_registrable()
    with pytest.raises(AgentError) as caught:
        named_agent(tools=[Tool()]).validate_registrable()
    assert caught.value.message == "runtime-local tool names are not registrable"
    assert caught.value.details["tool_names"] == ["lookup"]


def test_a_file_name_that_is_not_utf8_is_saved_and_loaded_under_its_own_bytes(tmp_path):
    name = os.fsdecode(b"planner\xff.yaml")
    named_agent().save(tmp_path / name)
    assert os.listdir(bytes(tmp_path)) == [b"planner\xff.yaml"]
    assert Agent.from_yaml(str(tmp_path / name)).name == "planner"
    with pytest.raises(AgentError) as caught:
        Agent.from_yaml(tmp_path / os.fsdecode(b"missing\xff.yaml"))
    assert caught.value.details["path"] == f"{tmp_path}/missing\ufffd.yaml"
    assert caught.value.message.startswith(f"AgentCard IO failed at {tmp_path}/missing\ufffd.yaml: ")
