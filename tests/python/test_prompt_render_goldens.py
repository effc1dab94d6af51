"""The exact JSON text a rendered prompt writes, per dialect: values with quotes, backslashes, control and
non-ASCII characters, a variable in several messages and both placeholder forms, settings and an output schema."""

import json

import pytest

from velk.prompt import Prompt

VALUES = {"who": 'Ann "A"\t\\ \u00e9', "city": "Z\u00fcrich", "unused": "u"}
SYSTEM = "Greet ${who} from {{city}}."
TURNS = ["Hi {{who}}!", "${who} lives in ${city}; {{who}} again", "no placeholder, ${other"]
SCHEMA = {"type": "object", "properties": {"${who}": {"type": "string"}}, "required": ["${who}"],
          "additionalProperties": False}

WHO = r'Ann \"A\"\t\\ ' + "\u00e9"
CITY = "Z\u00fcrich"

GOLDENS = [
    (lambda: Prompt.openai_chat("gpt-4o", system=SYSTEM, messages=TURNS, response_format=SCHEMA,
                                model_settings={"temperature": 0.3, "seed": 4}),
     '{"provider":"open_ai_chat_completion","body":{"model":"gpt-4o","messages":['
     f'{{"role":"system","content":"Greet {WHO} from {CITY}."}},'
     f'{{"role":"user","content":"Hi {WHO}!"}},'
     f'{{"role":"user","content":"{WHO} lives in {CITY}; {WHO} again"}},'
     '{"role":"user","content":"no placeholder, ${other"}],'
     '"response_format":{"type":"json_schema","json_schema":{"name":"response","schema":{"type":"object",'
     '"properties":{"${who}":{"type":"string"}},"required":["' + WHO + '"],"additionalProperties":false},'
     '"strict":true}},"temperature":0.3,"seed":4}}'),
    (lambda: Prompt.openai_responses("gpt-4o", instructions=SYSTEM, messages=TURNS),
     '{"provider":"open_ai_responses","body":{"model":"gpt-4o","input":['
     f'{{"type":"message","role":"user","content":[{{"type":"input_text","text":"Hi {WHO}!"}}]}},'
     f'{{"type":"message","role":"user","content":[{{"type":"input_text","text":"{WHO} lives in {CITY}; {WHO} '
     'again"}]},'
     '{"type":"message","role":"user","content":[{"type":"input_text","text":"no placeholder, ${other"}]}],'
     f'"instructions":"Greet {WHO} from {CITY}."}}}}'),
    (lambda: Prompt.anthropic("claude", system=SYSTEM, messages=TURNS, model_settings={"max_tokens": 9}),
     '{"provider":"anthropic_message","body":{"model":"claude","messages":['
     f'{{"role":"user","content":[{{"type":"text","text":"Hi {WHO}!"}}]}},'
     f'{{"role":"user","content":[{{"type":"text","text":"{WHO} lives in {CITY}; {WHO} again"}}]}},'
     '{"role":"user","content":[{"type":"text","text":"no placeholder, ${other"}]}],'
     f'"system":"Greet {WHO} from {CITY}.","max_tokens":9}}}}'),
    (lambda: Prompt.gemini("gemini-2.0", system=SYSTEM, messages=TURNS),
     '{"provider":"gemini_generate_content","body":{"model":"gemini-2.0","contents":['
     f'{{"role":"user","parts":[{{"text":"Hi {WHO}!"}}]}},'
     f'{{"role":"user","parts":[{{"text":"{WHO} lives in {CITY}; {WHO} again"}}]}},'
     '{"role":"user","parts":[{"text":"no placeholder, ${other"}]}],'
     f'"system_instruction":{{"role":"user","parts":[{{"text":"Greet {WHO} from {CITY}."}}]}}}}}}'),
]


@pytest.mark.parametrize("build, golden", GOLDENS)
def test_rendered_request_text(build, golden):
    prompt = build()
    before = prompt.request.model_dump_json()
    assert prompt.render(**VALUES).model_dump_json() == golden
    # Only rendering names the model beside a generate-content body.
    bound = golden.replace('"model":"gemini-2.0",', "")
    assert prompt.bind(**VALUES).request.model_dump_json() == bound
    assert prompt.request.model_dump_json() == before
    json.loads(golden)


def test_values_holding_placeholders_follow_the_keyword_order():
    prompt = Prompt.openai_chat("m", messages=["${a} / {{b}}"])
    assert prompt.render(a="{{b}}", b="B").model_dump()["body"]["messages"][0]["content"] == "B / B"
    assert prompt.render(b="B", a="{{b}}").model_dump()["body"]["messages"][0]["content"] == "{{b}} / B"


def test_a_request_with_media_or_empty_texts_renders_as_before():
    prompt = Prompt.anthropic("claude", messages=["${x}"]).user([{"type": "text", "text": ""}])
    assert prompt.render(x="X").model_dump()["body"]["messages"] == [
        {"role": "user", "content": [{"type": "text", "text": "X"}]}, {"role": "user", "content": []}]
    media = Prompt.openai_chat("m", messages=["${x}"]).user([{"type": "text", "text": "see ${media:photo}"}])
    with pytest.raises(Exception, match="media variable 'photo' was declared but never bound before render"):
        media.render(x="X")
