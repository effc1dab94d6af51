"""The prompt layer's intake of native requests and content handed in from
Python (through the boundary probe): the reading path an envelope's member
order picks, the message builders' content, and how a refused document
reaches Python."""

import pytest

def refusal(call, *args):
    """The `source` of the JSON conversion failure a call raises."""
    with pytest.raises(Exception) as raised:
        call(*args)
    error = raised.value
    assert type(error).__name__ == "VelkError"
    assert error.code == "VELK_SPEC_500_INTERNAL"
    assert error.message == "JSON conversion failed"
    assert list(error.details) == ["source"]
    return error.details["source"]


def read_request(boundary, value):
    return boundary.provider_request_from_value(value).model_dump_json()


def test_a_union_tag_given_as_a_number_is_a_position_only_on_the_buffered_path(boundary):
    body = {"model": "m", "messages": [], "response_format": {"type": 1}}
    buffered = read_request(boundary, {"body": body, "provider": "open_ai_chat_completion"})
    assert '"response_format":{"type":"json_object"}' in buffered
    assert refusal(read_request, boundary, {"provider": "open_ai_chat_completion", "body": body}) == (
        "invalid type: integer `1`, expected variant identifier")


def test_settings_of_a_request_are_read_the_same_on_both_paths(boundary):
    body = {"model": "m", "messages": [], "reasoning_effort": {"low": {}}}
    for value in ({"body": body, "provider": "open_ai_chat_completion"},
                  {"provider": "open_ai_chat_completion", "body": body}):
        assert refusal(read_request, boundary, value) == "invalid type: map, expected unit"
    body["audio"] = ["alloy", "mp3", 1]
    del body["reasoning_effort"]
    for value in ({"body": body, "provider": "open_ai_chat_completion"},
                  {"provider": "open_ai_chat_completion", "body": body}):
        assert refusal(read_request, boundary, value) == "invalid length 3, expected 2 elements in sequence"


def test_a_nan_arrives_as_null(boundary):
    body = {"model": "m", "messages": [], "temperature": float("nan")}
    assert "temperature" not in read_request(boundary, {"provider": "open_ai_chat_completion", "body": body})


# Message builder content for each dialect: one part, or a list of them.
CONTENT_CASES = [
    ("read_chat_content_parts", {"text": "hi", "type": "text"}, '[{"type":"text","text":"hi"}]'),
    ("read_chat_content_parts", [{"type": "text", "text": "a"}, ["image_url", {"url": "u", "detail": "low"}]],
     '[{"type":"text","text":"a"},{"type":"image_url","image_url":{"url":"u","detail":"low"}}]'),
    ("read_chat_content_parts", [], "[]"),
    ("read_chat_content_parts", {"type": "text", "text": "hi", "cache_control": {}},
     "unknown field `cache_control`, expected `text`"),
    ("read_chat_content_parts", {"type": "Text", "text": "hi"},
     "unknown variant `Text`, expected one of `text`, `image_url`, `input_audio`, `file`"),
    ("read_chat_content_parts", {"type": 1, "image_url": {"url": "u"}}, "invalid type: integer `1`, expected variant identifier"),
    ("read_chat_content_parts", [{"type": "text", "text": "a"}, {"type": "text"}], "missing field `text`"),
    ("read_chat_content_parts", "plain", 'invalid type: string "plain", expected internally tagged enum OpenAiContentPart'),
    ("read_responses_content_parts", {"type": "input_text", "text": "hi"}, '[{"type":"input_text","text":"hi"}]'),
    ("read_responses_content_parts", {"type": "text", "text": "hi"},
     "unknown variant `text`, expected one of `input_text`, `output_text`, `input_image`, `input_file`"),
    ("read_anthropic_content_blocks", {"type": "text", "text": "hi"}, '[{"type":"text","text":"hi"}]'),
    ("read_anthropic_content_blocks", [{"type": "text"}], "missing field `text`"),
    ("read_google_parts", {"text": "hi"}, '[{"text":"hi"}]'),
    ("read_google_parts", [{"text": "a"}, {"inline_data": {"mime_type": "image/png", "data": "AA=="}}],
     '[{"text":"a"},{"inline_data":{"mime_type":"image/png","data":"AA=="}}]'),
]


@pytest.mark.parametrize("reader, content, outcome", CONTENT_CASES)
def test_message_builder_content(boundary, reader, content, outcome):
    read = getattr(boundary, reader)
    if outcome.startswith("["):
        assert read(content) == outcome
    else:
        assert refusal(read, content) == outcome


def test_content_that_does_not_convert_fails_before_any_reader(boundary):
    with pytest.raises(Exception) as raised:
        boundary.read_chat_content_parts({"type": "text", "text": 2**64})
    assert raised.value.code == "VELK_AGENT_422_VALIDATION"
    assert raised.value.details["python_exception"] == "OverflowError"
