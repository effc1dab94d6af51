"""The agent's `prompt` argument turned into its prompt slot, and the slot resolved into the prompt it runs with.

The prompts are made by the boundary probe's own copy of the Prompt class; a Prompt of velk.prompt is another
class there, so it takes the road of any object with `model_dump_json`."""

import json
import pathlib
from typing import Optional

import pydantic
import pytest

import velk.prompt

NO_FORM = "data did not match any variant of untagged enum InlineableRef"

AUTHORED = {
    "provider": "anthropic",
    "model": "claude-sonnet",
    "system": "Be brief.",
    "messages": [{"role": "user", "content": "Hello"}],
    "settings": {"temperature": 0.5, "max_output_tokens": 100},
}
MEMBER_ORDER = ["provider", "model", "format", "body", "system", "messages", "settings", "response_format"]
CARD_REF = {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}
UID = "01890a5d-ac96-774b-bcce-b302099a8057"


class Dumps:
    """An object whose model_dump_json returns the given value."""

    def __init__(self, result):
        self.result = result

    def model_dump_json(self):
        return self.result


@pytest.fixture
def Prompt(boundary):
    return boundary.Prompt


def invalid_argument(argument, reason):
    return ("VELK_AGENT_422_INVALID_ARGUMENT", f"invalid argument '{argument}': {reason}",
            {"argument": argument, "reason": reason}, "AgentError")


def test_a_prompt_is_copied_with_its_output_class(boundary, Prompt):
    class Answer(pydantic.BaseModel):
        text: str

    prompt = Prompt.openai_chat("gpt-4o", system="Be brief.", messages=["Hi ${name}"], output=Answer)
    form, inline, output_class = boundary.agent_prompt_slot(prompt)
    assert (form, output_class) == ("inline", Answer)
    assert inline.model_dump() == prompt.model_dump()
    assert inline.variables == ["name"]
    assert boundary.agent_resolved_prompt(prompt).model_dump() == prompt.model_dump()
    assert boundary.agent_prompt_slot(Prompt.anthropic("claude"))[2] is None


@pytest.mark.parametrize("given", [
    AUTHORED,
    {**AUTHORED, "format": None, "body": None, "response_format": None},
    [AUTHORED.get(member) for member in MEMBER_ORDER],
    # The positional form may end before trailing optional members, as in an Agent card.
    [AUTHORED.get(member) for member in MEMBER_ORDER[:7]],
    {"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
     "body": {"messages": [{"role": "user", "content": "hi"}]}},
    {"provider": "openai", "model": "gpt-4o", "format": {"chat_completion": None}, "body": {"messages": []}},
])
def test_authored_prompts_read_as_the_inline_form(boundary, given):
    form, inline, output_class = boundary.agent_prompt_slot(given)
    assert (form, output_class) == ("inline", None)
    assert inline.model == (given["model"] if isinstance(given, dict) else "claude-sonnet")
    assert boundary.agent_resolved_prompt(given).model_dump() == inline.model_dump()
    # The same prompt as JSON text through the model protocol.
    assert boundary.agent_prompt_slot(Dumps(json.dumps(given)))[1].model_dump() == inline.model_dump()


@pytest.mark.parametrize("given", [
    {key: value for key, value in AUTHORED.items() if key != "provider"},
    {key: value for key, value in AUTHORED.items() if key != "model"},
    {**AUTHORED, "format": None, "body": None, "response_format": None, "extra": 1},
    {**AUTHORED, "provider": "Not A Provider"},
    ["anthropic"],
    [AUTHORED.get(member) for member in MEMBER_ORDER] + [None],
    # Prompts that read but fail validation: native and portable members together, an Anthropic prompt
    # without its token limit, a native body naming a model.
    {**AUTHORED, "format": "messages", "body": {"messages": []}},
    {**AUTHORED, "settings": {"temperature": 0.5}},
    {"provider": "openai", "model": "gpt-4o", "format": "chat_completion", "body": {"model": "gpt-4o", "messages": []}},
    {},
    42,
    None,
    True,
    # A card reference whose name breaks the identifier rule is no reference.
    {**CARD_REF, "name": "ab"},
    {"sibling": {**CARD_REF, "version": "one"}},
])
def test_values_that_read_as_no_form(boundary, boundary_refusal, given):
    assert boundary_refusal(boundary.agent_prompt_slot, given) == invalid_argument("json", NO_FORM)
    assert boundary_refusal(boundary.agent_prompt_slot, Dumps(json.dumps(given))) == invalid_argument("json", NO_FORM)


def test_a_repeated_member_in_text_is_no_inline_prompt(boundary, boundary_refusal):
    text = '{"provider": "openai", "model": "a", "model": "b", "messages": []}'
    assert boundary_refusal(boundary.agent_prompt_slot, Dumps(text)) == invalid_argument("json", NO_FORM)


def test_card_and_sibling_references_are_refused_when_resolved(boundary, boundary_refusal):
    assert boundary.agent_prompt_slot(CARD_REF)[:2] == ("card", CARD_REF)
    assert boundary_refusal(boundary.agent_resolved_prompt, CARD_REF) == (
        "VELK_AGENT_404_PROMPT_CARD", "Prompt Card not found: <missing-space>/Prompt/greeter@1.2.0",
        {"card_ref": CARD_REF}, "AgentError")

    pinned = {"uid": UID, "space": "team", **CARD_REF}
    written = {**CARD_REF, "space": "team", "uid": UID}
    assert boundary.agent_prompt_slot(pinned)[:2] == ("card", written)
    assert boundary_refusal(boundary.agent_resolved_prompt, ["Prompt", "greeter", "1.2.0", "team", UID]) == (
        "VELK_AGENT_404_PROMPT_CARD", f"Prompt Card not found: team/Prompt/greeter@1.2.0#{UID}",
        {"card_ref": written}, "AgentError")

    sibling = {"note": "ignored", "sibling": CARD_REF}
    assert boundary.agent_prompt_slot(sibling)[:2] == ("sibling", {"sibling": CARD_REF})
    assert boundary_refusal(boundary.agent_resolved_prompt, Dumps(json.dumps(sibling)))[:3] == (
        "VELK_AGENT_404_PROMPT_CARD", "Prompt Card not found: <missing-space>/Prompt/greeter@1.2.0",
        {"card_ref": CARD_REF})


@pytest.mark.parametrize("given, path", [
    ("prompts/greeter.yaml", "prompts/greeter.yaml"),
    ("", ""),
    (pathlib.PurePosixPath("prompts/greeter.yaml"), "prompts/greeter.yaml"),
    (Dumps('"prompts/greeter.yaml"'), "prompts/greeter.yaml"),
])
def test_paths_are_refused_when_resolved(boundary, boundary_refusal, given, path):
    assert boundary.agent_prompt_slot(given) == ("path", path, None)
    assert boundary_refusal(boundary.agent_resolved_prompt, given) == (
        "VELK_REGISTRY_400_UNRESOLVED_PATH_REF", "prompt path must be rewritten by the loader before runtime resolution",
        {"field": "prompt"}, "VelkError")


def test_a_pydantic_model_gives_its_json(boundary):
    class Message(pydantic.BaseModel):
        role: str
        content: str

    class AuthoredPrompt(pydantic.BaseModel):
        provider: str
        model: str
        system: Optional[str] = None
        messages: list[Message] = []
        response_format: Optional[dict] = None

    model = AuthoredPrompt(provider="openai", model="gpt-4o", messages=[Message(role="user", content="hi")])
    assert '"system":null' in model.model_dump_json()
    inline = boundary.agent_resolved_prompt(model)
    assert inline.model == "gpt-4o"
    assert inline.provider == "openai"
    assert inline.messages[-1]["content"] == "hi"


def test_a_prompt_of_another_class_goes_through_its_json(boundary):
    prompt = velk.prompt.Prompt.anthropic("claude", system="s", messages=["hi"])
    form, inline, output_class = boundary.agent_prompt_slot(prompt)
    assert (form, output_class) == ("inline", None)
    assert inline.model_dump() == prompt.model_dump()


def test_an_object_without_the_json_method_goes_through_model_dump(boundary):
    class Raising:
        def model_dump_json(self):
            raise RuntimeError("not now")

        def model_dump(self):
            return CARD_REF

    class DumpOnly:
        def model_dump(self):
            return AUTHORED

    assert boundary.agent_prompt_slot(Raising())[:2] == ("card", CARD_REF)
    assert boundary.agent_resolved_prompt(DumpOnly()).model == "claude-sonnet"


def test_a_result_that_is_not_text(boundary, boundary_refusal):
    assert boundary_refusal(boundary.agent_prompt_slot, Dumps(b'"path"')) == invalid_argument(
        "prompt", "TypeError: 'bytes' object is not an instance of 'str'")
    assert boundary_refusal(boundary.agent_prompt_slot, Dumps(None)) == invalid_argument(
        "prompt", "TypeError: 'None' is not an instance of 'str'")
    code, _, details, _ = boundary_refusal(boundary.agent_prompt_slot, Dumps('"\ud800"'))
    assert code == "VELK_AGENT_422_INVALID_ARGUMENT" and details["argument"] == "prompt"
    assert details["reason"].startswith("UnicodeEncodeError: ")


@pytest.mark.parametrize("text, reason", [
    ('"prompt" x', "trailing characters at line 1 column 10"),
    ('"prompt"\n \t\r\n', None),
    ('{} x', NO_FORM),
    ('not json', "expected ident at line 1 column 2"),
    ('', "EOF while parsing a value at line 1 column 0"),
    ('{"sibling": ', "EOF while parsing a value at line 1 column 12"),
    ('[1,\n2,]', "trailing comma at line 2 column 3"),
])
def test_json_text_refusals_name_the_place(boundary, boundary_refusal, text, reason):
    if reason is None:
        assert boundary.agent_prompt_slot(Dumps(text))[:2] == ("path", "prompt")
    else:
        assert boundary_refusal(boundary.agent_prompt_slot, Dumps(text)) == invalid_argument("json", reason)


def test_a_value_python_cannot_convert_is_a_platform_error(boundary, boundary_refusal):
    code, message, details, class_name = boundary_refusal(boundary.agent_prompt_slot, {"model": 1 << 70})
    assert (code, class_name) == ("VELK_AGENT_422_VALIDATION", "AgentError")
    assert details["python_exception"] == "OverflowError"
    assert message.startswith("OverflowError: ")
