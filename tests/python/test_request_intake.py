"""The prompt layer's intake of native requests and content handed in from
Python (through the boundary probe): the envelope in both member orders, the
message builders' content, and how a refused document reaches Python."""

import pytest

CHAT_BODY = {"model": "gpt", "messages": [{"role": "user", "content": "hi"}], "temperature": 1, "foo": [1]}
CHAT_WRITTEN = ('{"provider":"open_ai_chat_completion","body":{"model":"gpt","messages":[{"role":"user",'
                '"content":"hi"}],"temperature":1.0,"foo":[1]}}')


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


def test_envelope_in_either_member_order_and_as_a_pair(boundary):
    provider_first = {"provider": "open_ai_chat_completion", "note": 1, "body": CHAT_BODY}
    body_first = {"body": CHAT_BODY, "provider": "open_ai_chat_completion", "note": None}
    for value in (provider_first, body_first, ("open_ai_chat_completion", CHAT_BODY),
                  {"provider": {"open_ai_chat_completion": None}, "body": CHAT_BODY}):
        assert boundary.read_provider_request(value) == CHAT_WRITTEN


# The envelope and bodies, then the reader's message. Where the path matters
# the body comes first (buffered) or the provider first (value).
ENVELOPE_REFUSALS = [
    (None, "invalid type: null, expected adjacently tagged enum ProviderRequest"),
    ("x", 'invalid type: string "x", expected adjacently tagged enum ProviderRequest'),
    ({}, "missing field `provider`"),
    ({"body": {}}, "missing field `provider`"),
    ({"provider": "raw_v1"}, "missing field `body`"),
    ({"provider": "openai", "body": {}},
     "unknown variant `openai`, expected one of `open_ai_chat_completion`, `open_ai_responses`, "
     "`open_ai_embeddings`, `anthropic_message`, `gemini_generate_content`, `google_batch_embed`, "
     "`vertex_predict`, `kuv_system_one`, `raw_v1`"),
    ({"provider": {"open_ai_chat_completion": 1}, "body": {}}, "invalid type: integer `1`, expected unit"),
    ({"provider": {}, "body": {}}, "invalid value: map, expected map with a single key"),
    ({"provider": 3, "body": {}}, "invalid type: integer `3`, expected string or map"),
    (["open_ai_chat_completion"], "invalid length 1, expected adjacently tagged enum ProviderRequest"),
    (["open_ai_chat_completion", CHAT_BODY, 1], "invalid length 3, expected fewer elements in array"),
    ([{"open_ai_chat_completion": None}, CHAT_BODY], "invalid type: map, expected variant identifier"),
    ({"provider": "open_ai_chat_completion", "body": []},
     "invalid type: sequence, expected struct OpenAiChatRequest"),
    ({"body": "text", "provider": "anthropic_message"},
     'invalid type: string "text", expected struct AnthropicMessagesRequest'),
    ({"provider": "anthropic_message", "body": "text"},
     'invalid type: string "text", expected struct AnthropicMessagesRequest'),
    ({"provider": "open_ai_chat_completion", "body": {"model": "m"}}, "missing field `messages`"),
    ({"provider": "open_ai_chat_completion", "body": {"model": "m", "messages": [], "max_tokens": -1}},
     "invalid value: integer `-1`, expected u32"),
]


@pytest.mark.parametrize("value, message", ENVELOPE_REFUSALS)
def test_refused_envelopes_raise_json_conversion_failed_with_the_readers_message(boundary, value, message):
    assert refusal(boundary.read_provider_request, value) == message


def test_a_union_tag_given_as_a_number_is_a_position_only_on_the_buffered_path(boundary):
    body = {"model": "m", "messages": [], "response_format": {"type": 1}}
    buffered = boundary.read_provider_request({"body": body, "provider": "open_ai_chat_completion"})
    assert '"response_format":{"type":"json_object"}' in buffered
    assert refusal(boundary.read_provider_request, {"provider": "open_ai_chat_completion", "body": body}) == (
        "invalid type: integer `1`, expected variant identifier")


def test_python_values_that_do_not_convert_fail_before_any_reader(boundary):
    with pytest.raises(Exception) as raised:
        boundary.read_provider_request({"provider": "open_ai_chat_completion", "body": {"seed": 2**64}})
    assert raised.value.details["python_exception"] == "OverflowError"


def test_a_nan_arrives_as_null(boundary):
    body = {"model": "m", "messages": [], "temperature": float("nan")}
    written = boundary.read_provider_request({"provider": "open_ai_chat_completion", "body": body})
    assert "temperature" not in written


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
