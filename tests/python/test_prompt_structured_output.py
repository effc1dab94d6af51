"""ResponseFormat and the structured output of prompts, checked against real pydantic models and jsonschema."""

import json
from typing import Literal, Optional

import jsonschema
import pydantic
import pytest

from prompt_support import body, raised
from velk.prompt import Prompt, ResponseFormat

SCHEMA_ERROR = ("VELK_PROMPT_400_INVALID_RESPONSE_SCHEMA", "response_type JsonSchema schema must be a JSON object", {})


class Address(pydantic.BaseModel):
    city: str


class Answer(pydantic.BaseModel):
    text: str
    score: float
    tags: list[str]
    address: Address
    note: Optional[str] = None


@pytest.mark.parametrize("name, quoted", [
    ('a"b\\c', '"a\\"b\\\\c"'),
    ("t\tr\rn\n", '"t\\tr\\rn\\n"'),
    ("\x00\x1f\x7f\x85", '"\\u{0}\\u{1f}\\u{7f}\\u{85}"'),
    ("\u00e9\u0301\u200b\u00a0\U0001f600", '"\u00e9\u0301\u200b\u00a0\U0001f600"'),
])
def test_response_format_repr_quotes_only_quotes_backslashes_and_controls(name, quoted):
    assert repr(ResponseFormat.json_schema(name, {})) == f"ResponseFormat.json_schema(name={quoted})"


def test_response_format_values():
    assert ResponseFormat.text().to_dict() == {"type": "text"}
    assert ResponseFormat.json_object().to_dict() == {"type": "json_object"}
    assert ResponseFormat.json_schema("", {}).to_dict() == {"type": "json_schema", "name": "", "schema": {}}
    assert repr(ResponseFormat.text()) == "ResponseFormat.text()"
    assert repr(ResponseFormat.json_object()) == "ResponseFormat.json_object()"
    assert repr(ResponseFormat.json_schema('a"b\u00e9', {})) == 'ResponseFormat.json_schema(name="a\\"b\u00e9")'
    assert str(ResponseFormat.json_object()) == '{\n  "type": "json_object"\n}'
    value = ResponseFormat.json_schema("n", {"type": "object", "properties": {"é": {}}})
    assert str(value) == json.dumps(value.to_dict(), indent=2, ensure_ascii=False)
    assert ResponseFormat.text() != ResponseFormat.text()


def test_response_format_to_dict_is_a_fresh_copy():
    value = ResponseFormat.json_schema("n", {"type": "object"})
    value.to_dict()["schema"]["type"] = "array"
    assert value.to_dict()["schema"] == {"type": "object"}


@pytest.mark.parametrize("schema", [[1], "text", 3])
def test_json_schema_must_be_an_object(schema):
    assert raised(ResponseFormat.json_schema, "n", schema) == SCHEMA_ERROR


def test_json_schema_argument_rules_and_pydantic_schema_kept_unchanged():
    with pytest.raises(TypeError, match="name"):
        ResponseFormat.json_schema(1, {})
    with pytest.raises(TypeError):
        ResponseFormat()
    stored = ResponseFormat.json_schema("Answer", Answer).to_dict()["schema"]
    assert stored == Answer.model_json_schema()
    assert "additionalProperties" not in stored


def field_map_schema(fields):
    return body(Prompt.openai_chat("m", output=fields))["response_format"]["json_schema"]["schema"]


def test_field_map_output():
    assert field_map_schema({}) == {"type": "object", "properties": {}, "required": [], "additionalProperties": False}
    schema = field_map_schema({"a": str, "b": list[int], "c": dict[str, int], "d": Optional[int], "e": int | None,
                               "f": tuple[int], "g": set[float], "h": bool})
    assert schema["properties"] == {
        "a": {"type": "string"}, "b": {"type": "array", "items": {"type": "integer"}}, "c": {"type": "object"},
        "d": {"type": "integer"}, "e": {"type": "integer"}, "f": {"type": "integer"}, "g": {"type": "number"},
        "h": {"type": "boolean"}}
    assert schema["required"] == ["a", "b", "c", "d", "e", "f", "g", "h"]
    jsonschema.Draft202012Validator.check_schema(schema)
    jsonschema.validate({"a": "x", "b": [1], "c": {}, "d": 1, "e": 2, "f": 3, "g": 1.5, "h": True}, schema)
    with pytest.raises(jsonschema.ValidationError):
        jsonschema.validate({"a": "x", "b": [1], "c": {}, "d": 1, "e": 2, "f": 3, "g": 1.5, "h": True, "z": 0}, schema)


@pytest.mark.parametrize("annotation, shown", [(list, "<class 'list'>"), (Literal["a"], "a")])
def test_unsupported_annotations(annotation, shown):
    source = (f"unsupported output annotation: {shown} \u2014 supported types are str, int, float, bool, list[T], "
              "dict[K,V], Optional[T], and pydantic.BaseModel subclasses")
    assert raised(Prompt.openai_chat, "m", output={"x": annotation}) == (
        "VELK_PROMPT_400_INVALID", "prompt validation failed: " + source, {"field": "prompt", "source": source})


@pytest.mark.parametrize("output, source", [
    (str, "output must be a dict[str, type], pydantic.BaseModel subclass, or ResponseFormat"),
    (Answer(text="t", score=1, tags=[], address=Address(city="c")),
     "output must be a dict[str, type], pydantic.BaseModel subclass, or ResponseFormat"),
    ({1: str}, "output schema keys must be strings"),
])
def test_refused_outputs(output, source):
    assert raised(Prompt.openai_chat, "m", output=output)[1] == "prompt validation failed: " + source


def test_raw_schema_output_is_closed_in_place():
    schema = field_map_schema({"type": "object", "additionalProperties": True, "properties": {}})
    assert list(schema) == ["type", "additionalProperties", "properties"]
    assert schema["additionalProperties"] is False


def test_pydantic_output_for_each_dialect():
    chat = Prompt.openai_chat("gpt-4o", output=Answer)
    format_ = body(chat)["response_format"]
    assert format_["type"] == "json_schema"
    assert format_["json_schema"]["name"] == "Answer" and format_["json_schema"]["strict"] is True
    schema = chat.response_schema
    expected = Answer.model_json_schema()
    expected["additionalProperties"] = False
    expected["required"].append("note")
    expected["$defs"]["Address"]["additionalProperties"] = False
    assert schema == expected
    jsonschema.Draft202012Validator.check_schema(schema)
    instance = Answer(text="t", score=0.5, tags=["x"], address=Address(city="c")).model_dump()
    jsonschema.validate(instance, schema)
    assert chat.response_schema_name == "Answer"
    anthropic = Prompt.anthropic("claude", output=Answer)
    assert anthropic.response_schema_name == "response"
    assert body(anthropic)["output_config"] == {"format": {"type": "json_schema", "schema": schema}}
    gemini = Prompt.gemini("g", output=Answer)
    assert gemini.response_schema_name == "response"
    assert body(gemini)["generation_config"] == {"response_mime_type": "application/json", "response_schema": schema}
    responses = Prompt.openai_responses("gpt-4o", output=Answer)
    assert body(responses)["text"]["format"]["name"] == "Answer"


class Leaf(pydantic.BaseModel):
    value: int
    label: Optional[str] = None


class Branch(pydantic.BaseModel):
    leaves: list[Leaf]
    best: Optional[Leaf] = None
    weight: float = 1.0


class Tree(pydantic.BaseModel):
    trunk: Branch
    branches: list[Branch] = []


def object_schemas(schema):
    """Every object schema in a JSON Schema document, the root and `$defs` included."""
    found = []
    if isinstance(schema, dict):
        if schema.get("type") == "object" or "properties" in schema:
            found.append(schema)
        for value in schema.values():
            found += object_schemas(value)
    elif isinstance(schema, list):
        for value in schema:
            found += object_schemas(value)
    return found


@pytest.mark.parametrize("build, place", [
    (lambda: Prompt.openai_chat("gpt-4o", output=Tree), lambda b: b["response_format"]["json_schema"]),
    (lambda: Prompt.openai_responses("gpt-4o", output=Tree), lambda b: b["text"]["format"]),
], ids=["chat", "responses"])
def test_strict_output_of_nested_models_closes_every_object_and_requires_every_property(build, place):
    written = place(body(build()))
    assert written["strict"] is True
    schema = written["schema"]
    assert set(schema["$defs"]) == {"Branch", "Leaf"}
    objects = object_schemas(schema)
    assert len(objects) == 3
    for node in objects:
        assert node["additionalProperties"] is False
        assert node["required"] == list(node["properties"])
    assert schema["$defs"]["Leaf"]["required"] == ["value", "label"]
    assert schema["$defs"]["Branch"]["required"] == ["leaves", "best", "weight"]
    assert schema["required"] == ["trunk", "branches"]
    # Everything but the closing and the required lists is pydantic's own.
    assert schema["$defs"]["Branch"]["properties"] == Tree.model_json_schema()["$defs"]["Branch"]["properties"]
    jsonschema.Draft202012Validator.check_schema(schema)
    complete = Tree(trunk=Branch(leaves=[Leaf(value=1)]), branches=[]).model_dump()
    jsonschema.validate(complete, schema)
    with pytest.raises(jsonschema.ValidationError):
        jsonschema.validate({**complete, "trunk": {**complete["trunk"], "extra": 1}}, schema)
    with pytest.raises(jsonschema.ValidationError):
        jsonschema.validate({"trunk": {"leaves": [{"value": 1}], "best": None, "weight": 1.0}, "branches": []}, schema)


def test_nested_model_in_a_field_map_is_strict_too():
    schema = field_map_schema({"leaf": Leaf, "n": int})
    assert schema["required"] == ["leaf", "n"]
    assert schema["properties"]["leaf"]["additionalProperties"] is False
    assert schema["properties"]["leaf"]["required"] == ["value", "label"]


def test_response_format_argument_and_precedence():
    dict_format = body(Prompt.openai_chat("m", response_format={"type": "object"}))["response_format"]
    assert dict_format == {"type": "json_schema", "json_schema": {"name": "response", "schema": {"type": "object"},
                                                                  "strict": True}}
    assert raised(Prompt.openai_chat, "m", response_format=[1]) == SCHEMA_ERROR
    both = body(Prompt.openai_chat("m", response_format=ResponseFormat.json_object(), output={"a": str}))
    assert both["response_format"]["json_schema"]["name"] == "structured_output"
    assert "output_config" not in body(Prompt.anthropic("c", response_format=ResponseFormat.json_object()))
    assert "output_config" not in body(Prompt.anthropic("c", response_format=ResponseFormat.text()))
    assert body(Prompt.gemini("g", response_format=ResponseFormat.json_object()))["generation_config"] == {
        "response_mime_type": "application/json"}
    assert Prompt.openai_chat("m", response_format=ResponseFormat.json_object()).response_schema is None


def test_output_schema_overrides_settings_schema_for_gemini():
    prompt = Prompt.gemini("g", output={"a": str}, model_settings={"response_schema": {"type": "string"}})
    assert body(prompt)["generation_config"]["response_schema"]["type"] == "object"


def test_strict_openai_output_needs_an_object_root():
    code, message, _ = raised(Prompt.openai_chat, "m", response_format=ResponseFormat.json_schema("n", {"type": "string"}))
    assert code == "VELK_PROMPT_400_INVALID"
    assert "body.response_format.json_schema.schema" in message
    assert Prompt.anthropic("c", response_format=ResponseFormat.json_schema("n", {"type": "string"})).response_schema == {
        "type": "string"}


def test_failing_model_json_schema():
    class Broken(pydantic.BaseModel):
        x: int

        @classmethod
        def model_json_schema(cls, *args, **kwargs):
            raise ValueError("no schema")

    source = "[VELK_AGENT_422_VALIDATION] ValueError: no schema"
    assert raised(Prompt.openai_chat, "m", output=Broken) == (
        "VELK_PROMPT_400_INVALID", "prompt validation failed: " + source, {"field": "prompt", "source": source})
    # Given as response_format or to ResponseFormat, the converted exception is raised as it is.
    assert raised(ResponseFormat.json_schema, "n", Broken)[:2] == ("VELK_AGENT_422_VALIDATION", "ValueError: no schema")
    assert raised(Prompt.openai_chat, "m", response_format=Broken)[:2] == (
        "VELK_AGENT_422_VALIDATION", "ValueError: no schema")


def test_field_map_changed_while_read_stops_with_the_panic():
    fields = {}

    class Mutating(pydantic.BaseModel):
        x: int

        @classmethod
        def model_json_schema(cls, *args, **kwargs):
            fields["added"] = str
            return {"type": "object"}

    fields.update(a=Mutating, b=str)
    with pytest.raises(BaseException, match="^dictionary changed size during iteration$") as caught:
        Prompt.openai_chat("m", output=fields)
    assert not isinstance(caught.value, Exception)
