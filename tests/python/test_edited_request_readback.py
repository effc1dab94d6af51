"""An edited request handed back from Python, read by the module's own
reader of native requests (through the boundary probe): Python values
become JSON values (dicts in their key order, lists and tuples as arrays,
models through `model_dump`), and the envelope's member order picks the
route its body is read by."""

import pydantic
import pytest


def dumped(boundary, value):
    return boundary.provider_request_from_value(value).model_dump()


def refusal(boundary, value):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.provider_request_from_value(value)
    assert raised.value.message == "JSON conversion failed"
    return raised.value.details["source"]


class Message(pydantic.BaseModel):
    role: str
    content: list[dict]


class AnthropicBody(pydantic.BaseModel):
    model: str
    messages: list[Message]
    max_tokens: int
    vendor_flag: bool = True


def test_the_same_body_reads_alike_whichever_member_comes_first(boundary):
    body = {"model": "m", "messages": [], "max_tokens": 8, "b_vendor": [1], "temperature": 1, "a_vendor": None}
    first = dumped(boundary, {"provider": "anthropic_message", "body": body})
    assert first == dumped(boundary, {"body": body, "provider": "anthropic_message"})
    assert first == dumped(boundary, ("anthropic_message", body))
    # Keys the request does not name are kept in the dict's own order.
    assert list(first["body"]) == ["model", "messages", "max_tokens", "temperature", "b_vendor", "a_vendor"]
    assert first["body"]["temperature"] == 1.0


def test_a_model_object_is_read_through_its_dump(boundary):
    body = AnthropicBody(model="claude", max_tokens=64,
                         messages=[Message(role="user", content=[{"type": "text", "text": "hi"}])])
    request = dumped(boundary, {"provider": "anthropic_message", "body": body})
    assert request["body"] == {"model": "claude", "messages": [{"role": "user", "content": [{"type": "text",
                                                                                             "text": "hi"}]}],
                               "max_tokens": 64, "vendor_flag": True}


def test_a_tag_given_as_a_position_is_read_only_from_a_held_body(boundary):
    questions = {"q": {"type": 2, "instructions": "i", "criteria": ["low", "high"]}}
    body = {"model": "k", "state": "s", "questions": questions}
    held = dumped(boundary, {"body": body, "provider": "kuv_system_one"})
    assert held["body"]["questions"]["q"]["type"] == "score"
    assert refusal(boundary, {"provider": "kuv_system_one", "body": body}) == (
        "invalid type: integer `2`, expected variant identifier")


U32_CASES = [
    (True, "invalid type: boolean `true`, expected u32"),
    (2.0, "invalid type: floating point `2.0`, expected u32"),
    (-1, "invalid value: integer `-1`, expected u32"),
    (2**32, "invalid value: integer `4294967296`, expected u32"),
    ("8", 'invalid type: string "8", expected u32'),
]


@pytest.mark.parametrize("max_tokens, source", U32_CASES, ids=[repr(c[0]) for c in U32_CASES])
def test_python_numbers_meet_the_width_of_their_member(boundary, max_tokens, source):
    body = {"model": "m", "messages": [], "max_tokens": max_tokens}
    assert refusal(boundary, {"provider": "anthropic_message", "body": body}) == source
    assert refusal(boundary, {"body": body, "provider": "anthropic_message"}) == source


REFUSED_BODIES = [
    ("chat tool in the Responses shape", "open_ai_chat_completion",
     {"model": "m", "messages": [], "tools": [{"type": "function", "name": "f"}]},
     "unknown field `name`, expected `function`"),
    ("Responses tool in the chat shape", "open_ai_responses",
     {"model": "m", "input": "hi", "tools": [{"type": "function", "function": {"name": "f"}}]},
     "missing field `name`"),
    ("tool choice of no form", "open_ai_responses",
     {"model": "m", "input": "hi", "tool_choice": {"type": "function", "name": "f", "strict": True}},
     "data did not match any variant of untagged enum OpenAiResponsesToolChoice"),
    ("system prompt of no form", "anthropic_message",
     {"model": "m", "messages": [], "max_tokens": 1, "system": [{"type": "image"}]},
     "data did not match any variant of untagged enum AnthropicSystem"),
    ("message content as a text", "anthropic_message",
     {"model": "m", "messages": [{"role": "user", "content": "hi"}], "max_tokens": 1},
     'invalid type: string "hi", expected a sequence'),
    ("content part of no form", "gemini_generate_content",
     {"contents": [{"role": "user", "parts": [{"inline_data": {"mime_type": "a", "data": "d", "x": 1}}]}]},
     "data did not match any variant of untagged enum GooglePart"),
    ("batch member beside requests", "google_batch_embed", {"requests": [], "model": "m"},
     "unknown field `model`, expected `requests`"),
    ("raw provider with a capital", "raw_v1", {"provider": "Team", "body": [1, 2]},
     "provider `Team` must be a built-in or a lowercase registered name"),
]


@pytest.mark.parametrize("name, kind, body, source", REFUSED_BODIES, ids=[r[0] for r in REFUSED_BODIES])
def test_refused_bodies_name_the_first_thing_that_did_not_fit(boundary, name, kind, body, source):
    assert refusal(boundary, {"provider": kind, "body": body}) == source
    assert refusal(boundary, {"body": body, "provider": kind}) == source


def test_a_raw_request_keeps_its_body_as_given(boundary):
    body = {"z": (1, 2.5), "a": {"nested": [None, True]}}
    request = dumped(boundary, {"provider": "raw_v1", "body": {"body": body, "provider": "team-x"}})
    assert request == {"provider": "raw_v1", "body": {"provider": "team-x", "body": {"z": [1, 2.5],
                                                                                    "a": {"nested": [None, True]}}}}
