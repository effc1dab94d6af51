"""The Gemini and Vertex request views of velk.prompt: content turns and
their parts, part payloads and the generation config."""

import json

import numpy as np
import pytest

import velk._velk.prompt as prompt
from velk._velk import VelkError
from velk._velk.prompt import ProviderRequest, ProviderResponse

CONTENTS = [
    {"role": "user", "parts": [{"text": "hi"}, {"inline_data": {"mime_type": "image/png", "data": "QUJD"}},
                               {"file_data": {"mime_type": "application/pdf", "file_uri": "gs://b/f"}}]},
    {"role": "model", "parts": [{"function_call": {"name": "look", "args": {"z": 1, "a": None}}},
                                {"executable_code": {"language": "PYTHON", "code": "1"}}]},
    {"role": "function", "parts": [{"function_response": {"name": "look", "response": {"ok": True}}}]},
]


def gemini(**body):
    body = {"contents": CONTENTS, **body}
    return ProviderRequest.model_validate_json(
        json.dumps({"provider": "gemini_generate_content", "body": body})).gemini()


def mismatch(call):
    with pytest.raises(VelkError) as raised:
        call()
    assert raised.value.code == "VELK_PROMPT_400_PROVIDER_MISMATCH"
    return raised.value.details["expected"], raised.value.details["actual"]


PART_METHODS = [("text", "as_text"), ("inline_data", "as_inline_data"), ("file_data", "as_file_data"),
                ("function_call", "as_function_call"), ("function_response", "as_function_response")]


def test_contents_and_part_kinds():
    user, model, function = gemini().contents
    assert [c.role for c in (user, model, function)] == ["user", "model", "function"]
    assert repr(user) == 'GoogleContent(role="user")'
    parts = user.parts + model.parts + function.parts
    assert [p.kind for p in parts] == ["text", "inline_data", "file_data", "function_call", "executable_code",
                                       "function_response"]
    assert repr(parts[3]) == 'GooglePart(kind="function_call")'
    for part in parts:
        for expected, method in PART_METHODS:
            if expected != part.kind:
                assert mismatch(getattr(part, method)) == (expected, part.kind)
    assert user.parts[0] is not user.parts[0]


def test_part_payloads():
    user, model, function = gemini().contents
    text, inline, file = user.parts
    assert text.as_text() == "hi"
    data = inline.as_inline_data()
    assert (data.mime_type, data.data, repr(data)) == ("image/png", "QUJD", "GoogleInlineData")
    uri = file.as_file_data()
    assert (uri.mime_type, uri.file_uri, repr(uri)) == ("application/pdf", "gs://b/f", "GoogleFileData")
    call = model.parts[0].as_function_call()
    assert (call.name, list(call.args.items()), repr(call)) == (
        "look", [("z", 1), ("a", None)], 'GoogleFunctionCall(name="look")')
    answer = function.parts[0].as_function_response()
    assert (answer.name, answer.response, repr(answer)) == ("look", {"ok": True}, 'GoogleFunctionResponse(name="look")')


def test_system_instruction():
    assert gemini().system_instruction is None
    system = gemini(system_instruction={"role": "system", "parts": [{"text": "be brief"}]}).system_instruction
    assert system.role == "system" and [p.as_text() for p in system.parts] == ["be brief"]


def test_generation_config_absent_gives_none_everywhere():
    config = gemini().settings
    names = ["temperature", "top_p", "top_k", "candidate_count", "max_output_tokens", "stop_sequences",
             "response_mime_type", "presence_penalty", "frequency_penalty", "seed", "thinking_config"]
    assert {name: getattr(config, name) for name in names} == dict.fromkeys(names)
    assert repr(config) == "GoogleGenerationConfig"


def test_generation_config_values():
    config = gemini(generation_config={
        "temperature": 0.7, "top_p": 0.95, "top_k": 40, "candidate_count": 1, "max_output_tokens": 4294967295,
        "stop_sequences": [], "response_mime_type": "application/json", "presence_penalty": 0.5,
        "frequency_penalty": -0.25, "seed": -1, "thinking_config": {"thinking_budget": -1}}).settings
    assert config.temperature == float(np.float32(0.7)) == 0.699999988079071
    assert config.top_p == float(np.float32(0.95)) == 0.949999988079071
    assert (config.top_k, config.candidate_count, config.max_output_tokens, config.seed) == (40, 1, 4294967295, -1)
    assert (config.stop_sequences, config.response_mime_type) == ([], "application/json")
    assert (config.presence_penalty, config.frequency_penalty) == (0.5, -0.25)
    thinking = config.thinking_config
    assert (thinking.include_thoughts, thinking.thinking_budget, repr(thinking)) == (None, -1, "GoogleThinkingConfig")


@pytest.mark.parametrize("name, doc", [
    ("GooglePart", "One part of a Gemini or Vertex content turn."),
    ("GoogleContent", None), ("GoogleInlineData", None), ("GoogleFileData", None), ("GoogleFunctionCall", None),
    ("GoogleFunctionResponse", None), ("GoogleExecutableCode", None), ("GoogleCodeExecutionResult", None),
    ("GoogleGenerationConfig", None), ("GoogleThinkingConfig", None), ("GoogleTool", None),
    ("GoogleFunctionDeclaration", None), ("GoogleToolConfig", None), ("GoogleFunctionCallingConfig", None),
    ("GoogleSafetySetting", None),
])
def test_classes_and_their_docs(name, doc):
    cls = getattr(prompt, name)
    assert cls.__module__ == "velk.prompt" and cls.__doc__ == doc
    with pytest.raises(TypeError):
        cls()


REPLY = {"candidates": [
    {"content": {"role": "model", "parts": [{"text": "x"}]}, "finishReason": "MAX_TOKENS", "index": 0,
     "avgLogprobs": -0.5, "safetyRatings": [{"category": "HARM_CATEGORY_X", "probability": "Negligible"},
                                            {"category": "c", "probability": "p", "blocked": True}]},
    {"content": {"role": "model", "parts": []}, "finishReason": "FINISH_REASON_UNSPECIFIED"},
    {"content": {"role": "model", "parts": []}}],
    "usageMetadata": {"promptTokenCount": 1, "candidatesTokenCount": 2, "totalTokenCount": 18446744073709551615,
                      "cachedContentTokenCount": 0, "thoughtsTokenCount": 4},
    "modelVersion": "gemini-x"}


def reply(value):
    return ProviderResponse.model_validate_json(json.dumps(value)).gemini()


def test_reply_candidates_and_ratings():
    view = reply(REPLY)
    first, unspecified, bare = view.candidates
    assert (repr(view), view.model_version) == ("GeminiResponse", "gemini-x")
    assert (first.finish_reason, first.index, first.avg_logprobs) == ("max_tokens", 0, -0.5)
    assert repr(first) == 'GoogleCandidate(finish_reason=Some("max_tokens"))'
    assert unspecified.finish_reason == "unspecified"
    assert (bare.finish_reason, bare.index, bare.avg_logprobs, bare.safety_ratings) == (None, None, None, [])
    assert repr(bare) == "GoogleCandidate(finish_reason=None)"
    plain, blocked = first.safety_ratings
    assert (plain.category, plain.probability, plain.blocked, repr(plain)) == (
        "HARM_CATEGORY_X", "Negligible", None, "GoogleSafetyRating")
    assert blocked.blocked is True
    assert view.candidates[0] is not view.candidates[0]


def test_reply_usage_metadata():
    usage = reply(REPLY).usage_metadata
    assert (usage.prompt_token_count, usage.candidates_token_count, usage.total_token_count,
            usage.cached_content_token_count, usage.thoughts_token_count) == (1, 2, 2**64 - 1, 0, 4)
    assert repr(usage) == "GoogleUsageMetadata"
    empty = reply({"candidates": []})
    assert (empty.candidates, empty.usage_metadata, empty.model_version) == ([], None, None)
    assert prompt.GoogleCandidate.finish_reason.__doc__.startswith("The `finishReason`, lowercased.\n\nOne of")
