"""The prompt layer's intake of native requests handed in from Python
(through the boundary probe): the reading path an envelope's member order
picks, and how a refused document reaches Python."""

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
