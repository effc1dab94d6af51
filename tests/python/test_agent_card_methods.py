"""The Agent card methods as the Agent class offers them: documents written
and read back, and the refusals of an agent that cannot be saved or
registered."""

import json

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
