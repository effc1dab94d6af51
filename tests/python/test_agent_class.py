"""The Agent class of velk._velk.agent: the class itself, its constructor's
arguments with their conversions and refusals, its properties and its
representation."""

import pytest

from velk._velk.agent import Agent, AgentError, MockProvider, RunConfig, VelkError
from velk.prompt import Prompt

from agent_support import Tool

SIGNATURE = ("Agent(*, prompt, name=None, version=None, space=None, id=None, tools=None, run_config=None, "
             "before_agent_callback=None, after_agent_callback=None, before_model_callback=None, "
             "after_model_callback=None, before_tool_callback=None, after_tool_callback=None, session=None, "
             "labels=None, annotations=None, provider_base_url=None, provider_api_key=None, output_type=None, "
             "mock_provider=None, execution_route=None)")


def chat_prompt(model="gpt-4o", provider="openai"):
    return Prompt("Be brief.", model, provider=provider)


class Session:
    def recent(self, session_id, limit):
        return []

    def append(self, session_id, turn):
        pass


def raised(call, error_class=VelkError, **kwargs):
    with pytest.raises(error_class) as caught:
        call(**kwargs)
    error = caught.value
    return type(error).__name__, error.code, error.message, error.details


def test_the_class_its_docstring_and_module():
    assert (Agent.__module__, Agent.__name__, Agent.__bases__) == ("velk.agent", "Agent", (object,))
    # The interpreter takes the signature block off the docstring.
    assert "Agent" + Agent.__text_signature__ == SIGNATURE
    assert Agent.__doc__.split("\n")[0] == "Runnable Velk Agent with local card projection and Drune loop execution."
    assert Agent.run.__text_signature__ == "($self, input, *, session_id=None, output_type=None, execution_route=None)"
    assert Agent.run.__doc__.startswith("Run the bounded tool loop and return an AgentRun value.\n\n")
    assert Agent.as_tool.__text_signature__ == "($self, *, description=None)"


def test_an_agent_built_from_a_prompt_alone():
    first = Agent(prompt=chat_prompt())
    second = Agent(prompt=chat_prompt())
    assert (first.name, first.version, first.space, first.tool_names) == (None, None, None, [])
    assert len(first.id) == 36 and first.id != second.id
    assert first.id[14] == "7"  # a version 7 UUID
    assert (first.provider, first.model) == ("openai", "gpt-4o")
    assert repr(first) == 'Agent(name=None, version=None, model="gpt-4o")'


def test_the_representation_quotes_and_escapes_its_texts():
    agent = Agent(prompt=chat_prompt(model="gpt-4o"), name="planner", version='1"0\\')
    assert repr(agent) == 'Agent(name=Some("planner"), version=Some("1\\"0\\\\"), model="gpt-4o")'


def test_identity_arguments_and_an_empty_id():
    agent = Agent(prompt=chat_prompt(), name="planner", version="1.0.0", space="team", id="")
    assert (agent.name, agent.version, agent.space, agent.id) == ("planner", "1.0.0", "team", "")


def test_properties_give_fresh_values():
    agent = Agent(prompt=chat_prompt(), tools=[Tool("a")])
    first, second = agent.prompt, agent.prompt
    assert first is not second and isinstance(first, Prompt)
    assert first.model_dump() == chat_prompt().model_dump()
    first.model = "gpt-4.1"
    assert agent.model == "gpt-4o" and agent.prompt.model == "gpt-4o"
    names = agent.tool_names
    names.append("b")
    assert agent.tool_names == ["a"]


def test_custom_provider_and_read_only_properties():
    agent = Agent(prompt=chat_prompt(model="llama", provider="my-local"))
    assert (agent.provider, agent.model) == ("my-local", "llama")
    with pytest.raises(AttributeError):
        agent.name = "x"
    assert agent.name is None
    with pytest.raises(TypeError) as caught:
        Agent.id.__get__(object())
    assert str(caught.value) == "descriptor 'id' for 'velk.agent.Agent' objects doesn't apply to a 'object' object"


def test_tools_keep_their_order_and_repeated_names():
    assert Agent(prompt=chat_prompt(), tools=(Tool("a"), Tool("b"), Tool("a"))).tool_names == ["a", "b", "a"]
    assert Agent(prompt=chat_prompt(), tools=[]).tool_names == []


BINDER_REFUSALS = [
    ((chat_prompt(),), {}, "Agent.__new__() takes 0 positional arguments but 1 was given"),
    ((), {}, "Agent.__new__() missing 1 required keyword argument: 'prompt'"),
    ((), {"prompt": None, "model": "x"}, "Agent.__new__() got an unexpected keyword argument 'model'"),
]


@pytest.mark.parametrize("args, kwargs, message", BINDER_REFUSALS)
def test_the_binder_refuses_before_any_conversion(args, kwargs, message):
    with pytest.raises(TypeError) as caught:
        Agent(*args, **kwargs)
    assert str(caught.value) == message


CONVERSIONS = [
    ({"name": 1}, "argument 'name': 'int' object is not an instance of 'str'"),
    ({"version": b"1"}, "argument 'version': 'bytes' object is not an instance of 'str'"),
    ({"space": 1.5}, "argument 'space': 'float' object is not an instance of 'str'"),
    ({"id": 7}, "argument 'id': 'int' object is not an instance of 'str'"),
    ({"tools": "abc"}, "argument 'tools': Can't extract `str` to `Vec`"),
    ({"tools": 5}, "argument 'tools': 'int' object is not an instance of 'Sequence'"),
    ({"run_config": {"max_iterations": 1}}, "argument 'run_config': 'dict' object is not an instance of 'RunConfig'"),
    ({"labels": [("a", "b")]}, "argument 'labels': 'list' object is not an instance of 'dict'"),
    ({"labels": {"a": 1}}, "argument 'labels': 'int' object is not an instance of 'str'"),
    ({"annotations": {1: "a"}}, "argument 'annotations': 'int' object is not an instance of 'str'"),
    ({"provider_base_url": 1}, "argument 'provider_base_url': 'int' object is not an instance of 'str'"),
    ({"provider_api_key": 1}, "argument 'provider_api_key': 'int' object is not an instance of 'str'"),
    ({"mock_provider": "mock"}, "argument 'mock_provider': 'str' object is not an instance of 'MockProvider'"),
    ({"execution_route": "native"}, "argument 'execution_route': 'str' object is not an instance of 'dict'"),
    # The first argument in declaration order decides.
    ({"execution_route": 1, "name": 1, "tools": "x"}, "argument 'name': 'int' object is not an instance of 'str'"),
    ({"mock_provider": 1, "labels": 1}, "argument 'labels': 'int' object is not an instance of 'dict'"),
]


@pytest.mark.parametrize("kwargs, message", CONVERSIONS)
def test_argument_conversions_name_the_argument(kwargs, message):
    # The prompt is not looked at before every argument has converted.
    with pytest.raises(TypeError) as caught:
        Agent(prompt="not/converted/yet.yaml", **kwargs)
    assert str(caught.value) == message


def invalid(argument, reason):
    return ("AgentError", "VELK_AGENT_422_INVALID_ARGUMENT", f"invalid argument '{argument}': {reason}",
            {"argument": argument, "reason": reason})


def test_prompt_forms_that_do_not_resolve():
    assert raised(Agent, prompt="prompts/planner.yaml") == (
        "VelkError", "VELK_REGISTRY_400_UNRESOLVED_PATH_REF",
        "prompt path must be rewritten by the loader before runtime resolution", {"field": "prompt"})
    kind, code, message, details = raised(
        Agent, prompt={"kind": "Prompt", "name": "planner", "version": "1.0.0", "space": "team"})
    assert (kind, code, message) == ("AgentError", "VELK_AGENT_404_PROMPT_CARD",
                                     "Prompt Card not found: team/Prompt/planner@1.0.0")
    assert details == {"card_ref": {"kind": "Prompt", "name": "planner", "version": "1.0.0", "space": "team"}}


def test_a_prompt_given_as_its_json_form():
    agent = Agent(prompt=chat_prompt().model_dump())
    assert (agent.provider, agent.model) == ("openai", "gpt-4o")


def test_construction_step_errors():
    prompt = chat_prompt()
    assert raised(Agent, prompt=prompt, labels={"te am": "x"}) == invalid(
        "metadata", "metadata key must match [prefix/]name with DNS-style prefix and qualified name")
    assert raised(Agent, prompt=prompt, annotations={"team": "a" * 4097}) == invalid(
        "metadata", "annotation value must be at most 4096 characters")
    assert raised(Agent, prompt=prompt, output_type=42) == invalid(
        "output_type", "must be a callable class (e.g. a pydantic.BaseModel subclass)")
    kind, code, message, _ = raised(Agent, prompt=prompt, session=object())
    assert (kind, code) == ("AgentError", "VELK_AGENT_422_INVALID_ARGUMENT") and "recent" in message
    kind, code, _, _ = raised(Agent, prompt=prompt, tools=[Tool("a"), object()])
    assert (kind, code) == ("ToolError", "VELK_TOOL_400_INVALID_SCHEMA")
    kind, code, message, details = raised(Agent, prompt=prompt, execution_route={"kind": "velk_gateway"})
    assert (code, message) == ("VELK_SPEC_400_VALIDATION", "execution_route is invalid: missing field `deployment`")


def test_the_first_failing_step_decides():
    # prompt before labels, route before session, session before tools, labels before annotations
    assert raised(Agent, prompt="x.yaml", labels={"te am": "x"})[1] == "VELK_REGISTRY_400_UNRESOLVED_PATH_REF"
    assert raised(Agent, prompt=chat_prompt(), execution_route={}, session=object())[1] == "VELK_SPEC_400_VALIDATION"
    assert "session" in raised(Agent, prompt=chat_prompt(), session=object(), tools=[object()])[2]
    assert raised(Agent, prompt=chat_prompt(), labels={"a b": ""}, annotations={"a b": ""})[2].startswith(
        "invalid argument 'metadata'")


def test_accepted_values():
    agent = Agent(prompt=chat_prompt(), output_type=dict, labels={"team": "", "example.com/tier": "gold"},
                  annotations={"note": "€" * 1365}, session=Session(), run_config=RunConfig(max_iterations=2),
                  execution_route={"kind": "native"}, provider_api_key="sk-unused")
    assert agent.model == "gpt-4o"


def provider_refusal(message, provider_code="DRUNE_PROVIDERS_401_AUTH"):
    return ("AgentError", "VELK_AGENT_502_PROVIDER", "provider call failed: " + message,
            {"provider_code": provider_code})


GOOGLE = ("google authentication failed: route Google and Vertex models through an OpenAI-compatible gateway "
          "(use ProviderName::OpenAi with provider_base_url pointing at the gateway)")


@pytest.mark.parametrize("provider", ["google", "vertex"])
@pytest.mark.parametrize("key", [None, "sk-x"])
def test_base_url_refused_for_google_and_vertex(provider, key):
    assert raised(Agent, prompt=chat_prompt(model="gemini-2.5-flash", provider=provider),
                  provider_base_url="https://gateway.example", provider_api_key=key) == provider_refusal(GOOGLE)


def test_base_url_refused_for_custom_providers():
    assert raised(Agent, prompt=chat_prompt(model="llama", provider="my-local"),
                  provider_base_url="https://gateway.example") == provider_refusal(
        "my-local authentication failed: custom providers do not support provider_base_url overrides")


def test_base_url_keys_from_the_argument_or_the_environment(monkeypatch):
    monkeypatch.delenv("OPENAI_API_KEY", raising=False)
    monkeypatch.delenv("OPENAI_BASE_URL", raising=False)
    assert raised(Agent, prompt=chat_prompt(), provider_base_url="https://gateway.example") == provider_refusal(
        "openai authentication failed: OPENAI_API_KEY is not set")
    Agent(prompt=chat_prompt(), provider_base_url="https://gateway.example", provider_api_key="sk-test")
    monkeypatch.setenv("OPENAI_API_KEY", "sk-env")
    Agent(prompt=chat_prompt(), provider_base_url="http://127.0.0.1:9/v1")
    # The environment's own base URL is still checked, even though it is replaced.
    monkeypatch.setenv("OPENAI_BASE_URL", "ftp://example.com")
    assert raised(Agent, prompt=chat_prompt(), provider_base_url="https://gateway.example") == provider_refusal(
        "openai authentication failed: OPENAI_BASE_URL must use https scheme")


def test_anthropic_and_kuv_clients_from_the_environment(monkeypatch):
    monkeypatch.delenv("ANTHROPIC_API_KEY", raising=False)
    assert raised(Agent, prompt=chat_prompt(model="claude-x", provider="anthropic"),
                  provider_base_url="https://gateway.example")[2].endswith("ANTHROPIC_API_KEY is not set")
    monkeypatch.setenv("ANTHROPIC_API_KEY", "a-env")
    Agent(prompt=chat_prompt(model="claude-x", provider="anthropic"), provider_base_url="https://gateway.example")


def test_a_key_is_never_sent_in_clear_over_the_network():
    assert raised(Agent, prompt=chat_prompt(), provider_base_url="http://models.example.com/v1",
                  provider_api_key="sk-test") == provider_refusal(
        "openai authentication failed: provider_base_url must use https scheme")


def test_mock_provider_and_base_url_exclude_each_other():
    Agent(prompt=chat_prompt(), mock_provider=MockProvider())
    Agent(prompt=chat_prompt(), provider_base_url="https://gateway.example", provider_api_key="sk-test")
    assert raised(Agent, prompt=chat_prompt(), provider_base_url="https://gateway.example",
                  provider_api_key="sk-test", mock_provider=MockProvider()) == invalid(
        "mock_provider", "cannot be combined with provider_base_url")
    # The base-URL registry is built first, so its own refusal wins.
    assert raised(Agent, prompt=chat_prompt(model="llama", provider="my-local"),
                  provider_base_url="https://gateway.example", mock_provider=MockProvider())[1] == (
        "VELK_AGENT_502_PROVIDER")
