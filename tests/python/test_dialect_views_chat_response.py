"""The OpenAI Chat completion views of velk.prompt and the deterministic
completion that `ProviderResponse.text` builds."""

import gc
import json

import pytest

import velk._velk.prompt as prompt
from velk._velk.prompt import ProviderResponse

COMPLETION = {"id": "c1", "object": "chat.completion", "created": 18446744073709551615, "model": "gpt",
              "system_fingerprint": "fp", "service_tier": "default",
              "choices": [
                  {"index": 7, "finish_reason": "tool_calls",
                   "message": {"role": "assistant", "content": None,
                               "tool_calls": [{"id": "t", "type": "function",
                                               "function": {"name": "f", "arguments": "{}"}}]},
                   "logprobs": {"content": [{"token": "a", "logprob": -0.5, "zz": [1]}]}},
                  {"index": 1, "message": {"role": "assistant", "content": "x"}}],
              "usage": {"prompt_tokens": 10, "completion_tokens": 5, "total_tokens": 99,
                        "completion_tokens_details": {"accepted_prediction_tokens": 1, "audio_tokens": 2,
                                                      "reasoning_tokens": 3, "rejected_prediction_tokens": 4}}}


def completion(value):
    return ProviderResponse.model_validate_json(json.dumps(value)).openai()


def test_completion_fields_choices_and_usage():
    view = completion(COMPLETION)
    assert (view.id, view.object, view.created, view.model, view.system_fingerprint, view.service_tier) == (
        "c1", "chat.completion", 2**64 - 1, "gpt", "fp", "default")
    assert repr(view) == 'OpenAiChatResponse(id="c1", model="gpt")'
    first, second = view.choices
    assert (first.index, first.finish_reason, repr(first)) == (
        7, "tool_calls", 'OpenAiChatChoice(index=7, finish_reason=Some("tool_calls"))')
    assert repr(second) == "OpenAiChatChoice(index=1, finish_reason=None)"
    assert second.logprobs is None
    logprobs = first.logprobs
    assert [list(entry.items()) for entry in logprobs.content] == [[("token", "a"), ("logprob", -0.5), ("zz", [1])]]
    assert (logprobs.refusal, repr(logprobs)) == ([], "OpenAiChatLogprobs")
    [call] = first.message.tool_calls
    assert (first.message.content, call.function.name) == (None, "f")
    assert type(first.message) is prompt.OpenAiChatMessage and second.message.content.as_text() == "x"
    usage = view.usage
    assert (usage.prompt_tokens, usage.completion_tokens, usage.total_tokens) == (10, 5, 99)
    assert repr(usage) == "OpenAiUsage(prompt=10, completion=5, total=99)"
    assert usage.prompt_tokens_details is None
    details = usage.completion_tokens_details
    assert (details.accepted_prediction_tokens, details.audio_tokens, details.reasoning_tokens,
            details.rejected_prediction_tokens, repr(details)) == (1, 2, 3, 4, "OpenAiCompletionTokensDetails")


def test_prompt_details_and_absent_usage():
    with_details = dict(COMPLETION, usage={"prompt_tokens": 1, "completion_tokens": 0, "total_tokens": 1,
                                           "prompt_tokens_details": {"audio_tokens": 0, "cached_tokens": 1}})
    details = completion(with_details).usage.prompt_tokens_details
    assert (details.audio_tokens, details.cached_tokens, repr(details)) == (0, 1, "OpenAiPromptTokensDetails")
    bare = dict(COMPLETION)
    del bare["usage"], bare["system_fingerprint"], bare["service_tier"]
    view = completion(bare)
    assert (view.usage, view.system_fingerprint, view.service_tier) == (None, None, None)


def test_the_mock_completion_carries_the_text():
    response = ProviderResponse.text("hi")
    view = response.openai()
    del response
    gc.collect()
    assert (view.id, view.object, view.created, view.model, view.system_fingerprint, view.service_tier) == (
        "mock_response", "chat.completion", 0, "mock-model", None, None)
    assert repr(view) == 'OpenAiChatResponse(id="mock_response", model="mock-model")'
    [choice] = view.choices
    assert (choice.index, choice.finish_reason, choice.logprobs) == (0, "stop", None)
    assert choice.message.role == "assistant"
    assert (choice.message.content.kind, choice.message.content.as_text()) == ("text", "hi")
    usage = view.usage
    assert (usage.prompt_tokens, usage.completion_tokens, usage.total_tokens) == (0, 0, 0)
    assert (usage.prompt_tokens_details, usage.completion_tokens_details) == (None, None)
    assert ProviderResponse.text(text="").openai().choices[0].message.content.as_text() == ""
    with pytest.raises(TypeError):
        ProviderResponse.text(5)


@pytest.mark.parametrize("name, doc", [
    ("OpenAiChatResponse", "Read-only view of an `OpenAI` Chat Completions response."),
    ("OpenAiChatChoice", "One entry of an `OpenAI` Chat response's `choices`."),
    ("OpenAiChatLogprobs", "The `logprobs` of an `OpenAI` Chat choice."),
    ("OpenAiUsage", "The `usage` object of an `OpenAI` Chat response."),
    ("OpenAiPromptTokensDetails", "The `prompt_tokens_details` of an `OpenAI` Chat usage object."),
    ("OpenAiCompletionTokensDetails", "The `completion_tokens_details` of an `OpenAI` Chat usage object."),
])
def test_classes_and_their_docs(name, doc):
    cls = getattr(prompt, name)
    assert cls.__module__ == "velk.prompt" and cls.__doc__ == doc
    with pytest.raises(TypeError):
        cls()
