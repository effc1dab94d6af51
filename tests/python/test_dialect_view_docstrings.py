"""The member docstrings of the dialect view classes of velk.prompt: the
documented properties and methods read exactly as below, every other member
has none, and every method carries the text signature "($self)"."""

import pytest

from velk._velk import prompt

VARIANT_ERRORS = "\n\n# Errors\nReturns `VELK_PROMPT_400_PROVIDER_MISMATCH` when this value is another variant."
LOGPROB_ERRORS = "\n\n# Errors\nReturns a Velk error when the value cannot be converted to Python objects."

DOCUMENTED_MEMBERS = {
    "AnthropicContentBlock": {
        "as_text": 'Return the `text` of a `"text"` block.' + VARIANT_ERRORS,
        "kind": (
            'The block `type`.\n\n'
            'One of `"text"`, `"image"`, `"document"`, `"thinking"`, `"redacted_thinking"`, `"tool_use"`,\n'
            'or `"tool_result"`.'),
    },
    "AnthropicMessage": {
        "role": 'The `role`, `"user"` or `"assistant"`.',
        "content": 'The `content` blocks.',
    },
    "AnthropicMessagesResponse": {
        "id": 'The message `id`.',
        "role": 'The message `role`, `"assistant"` from Anthropic.',
        "model": 'The `model` that produced the message.',
        "stop_reason": (
            'The `stop_reason`.\n\n'
            'One of `"end_turn"`, `"max_tokens"`, `"stop_sequence"`, `"tool_use"`, `"pause_turn"`, or\n'
            '`"refusal"`.'),
        "stop_sequence": 'The `stop_sequence` that ended generation, if any.',
        "usage": 'The token `usage`.',
    },
    "AnthropicUsage": {
        "input_tokens": 'The `input_tokens` count.',
        "output_tokens": 'The `output_tokens` count.',
        "cache_creation_input_tokens": 'The `cache_creation_input_tokens` count written to the prompt cache.',
        "cache_read_input_tokens": 'The `cache_read_input_tokens` count read from the prompt cache.',
    },
    "GeminiResponse": {
        "candidates": 'The `candidates` list.',
        "usage_metadata": 'The `usageMetadata` token counts, or `None` when omitted.',
    },
    "GoogleCandidate": {
        "finish_reason": (
            'The `finishReason`, lowercased.\n\n'
            'One of `"stop"`, `"max_tokens"`, `"safety"`, `"recitation"`, `"language"`, `"other"`,\n'
            '`"blocklist"`, `"prohibited_content"`, `"spii"`, `"malformed_function_call"`, or\n'
            '`"unspecified"`.'),
        "index": 'The candidate `index`.',
    },
    "GoogleContent": {
        "role": 'The turn `role`, such as `"user"`, `"model"`, or `"function"`.',
        "parts": 'The turn `parts`.',
    },
    "GooglePart": {
        "as_text": 'Return the `text` of a `"text"` part.' + VARIANT_ERRORS,
        "kind": (
            'The part variant.\n\n'
            'One of `"text"`, `"inline_data"`, `"file_data"`, `"function_call"`, `"function_response"`,\n'
            '`"thought"`, `"executable_code"`, or `"code_execution_result"`.'),
    },
    "GoogleUsageMetadata": {
        "prompt_token_count": 'The `promptTokenCount`.',
        "candidates_token_count": 'The `candidatesTokenCount` across all candidates.',
        "total_token_count": 'The `totalTokenCount`.',
    },
    "OpenAiChatChoice": {
        "index": 'The choice `index`.',
        "message": 'The generated `message`.',
        "finish_reason": 'The `finish_reason`, such as `"stop"`, `"length"`, or `"tool_calls"`.',
        "logprobs": 'The `logprobs`, or `None` when not requested.',
    },
    "OpenAiChatLogprobs": {
        "content": 'The per-token `content` entries as dictionaries; empty when absent.' + LOGPROB_ERRORS,
        "refusal": 'The per-token `refusal` entries as dictionaries; empty when absent.' + LOGPROB_ERRORS,
    },
    "OpenAiChatMessage": {
        "role": 'The `role`: `"system"`, `"user"`, `"assistant"`, `"tool"`, or another.',
        "content": 'The `content`, or `None` when absent.',
        "name": 'The participant `name`.',
        "tool_calls": 'The assistant `tool_calls`, or `None` when absent.',
        "tool_call_id": 'The `tool_call_id` a `tool` message answers.',
        "refusal": 'The assistant `refusal` text.',
        "annotations": 'The `annotations` list, empty when absent.',
        "audio": 'The assistant `audio` output, or `None` when absent.',
    },
    "OpenAiChatResponse": {
        "id": 'The completion `id`.',
        "object": 'The `object` type, `"chat.completion"` from `OpenAI`.',
        "created": 'The `created` Unix timestamp in seconds.',
        "model": 'The `model` that produced the completion.',
        "choices": 'The `choices` list.',
        "usage": 'The token `usage`, or `None` when the provider omitted it.',
        "system_fingerprint": 'The `system_fingerprint` backend configuration id.',
        "service_tier": 'The `service_tier` that served the request.',
    },
    "OpenAiCompletionTokensDetails": {
        "accepted_prediction_tokens": 'The `accepted_prediction_tokens` count.',
        "audio_tokens": 'The `audio_tokens` count.',
        "reasoning_tokens": 'The `reasoning_tokens` count.',
        "rejected_prediction_tokens": 'The `rejected_prediction_tokens` count.',
    },
    "OpenAiContentPart": {
        "as_text": 'Return the `text` of a `"text"` part.' + VARIANT_ERRORS,
        "as_image_url": 'Return the `image_url` of an `"image_url"` part.' + VARIANT_ERRORS,
        "as_input_audio": 'Return the `input_audio` of an `"input_audio"` part.' + VARIANT_ERRORS,
        "as_file": 'Return the `file` of a `"file"` part.' + VARIANT_ERRORS,
        "kind": '`"text"`, `"image_url"`, `"input_audio"`, or `"file"`.',
    },
    "OpenAiFilePart": {
        "file_id": 'The uploaded `file_id`.',
        "file_data": 'The inline `file_data`, a base64 `data:` URL.',
        "filename": 'The `filename`.',
    },
    "OpenAiImageUrl": {
        "url": 'The image `url`, possibly a `data:` URL.',
        "detail": 'The `detail` level, such as `"low"`, `"high"`, or `"auto"`.',
    },
    "OpenAiInputAudio": {
        "data": 'The base64 audio `data`.',
        "format": 'The audio `format`, such as `"wav"` or `"mp3"`.',
    },
    "OpenAiMessageAnnotation": {
        "kind": 'The annotation `type`, such as `"url_citation"`.',
        "url_citation": 'The `url_citation` object.',
    },
    "OpenAiMessageAudio": {
        "id": 'The audio response `id`.',
        "expires_at": 'The `expires_at` Unix timestamp after which the audio is unavailable.',
        "data": 'The base64 audio `data`.',
        "transcript": 'The audio `transcript`.',
    },
    "OpenAiMessageContent": {
        "as_text": 'Return the string content.' + VARIANT_ERRORS,
        "as_parts": 'Return the content parts when `kind` is `"parts"`.' + VARIANT_ERRORS,
        "kind": '`"text"` or `"parts"`.',
    },
    "OpenAiPromptTokensDetails": {
        "audio_tokens": 'The `audio_tokens` count.',
        "cached_tokens": 'The `cached_tokens` count served from the prompt cache.',
    },
    "OpenAiResponseItem": {
        "as_function_call_output": (
            "Returns a `function_call_output` item's result as text.\n\n"
            'A text result is returned as sent. A content-parts result is projected\n'
            'to the concatenated text of its `input_text` and `output_text` parts, in\n'
            'order and with no separator; non-text parts are omitted. The item keeps\n'
            'the form it was sent in.\n\n'
            '# Errors\n\n'
            'Returns [`PromptBuilderError::WrongVariant`] when the item is not a `function_call_output`.'),
    },
    "OpenAiResponsesResponse": {
        "id": 'The response `id`.',
        "model": 'The `model` that produced the response.',
        "status": 'The response `status`, such as `"completed"` or `"incomplete"`.',
        "usage": 'The token `usage`, or `None` when omitted.',
    },
    "OpenAiResponsesUsage": {
        "input_tokens": 'The `input_tokens` count.',
        "output_tokens": 'The `output_tokens` count.',
        "total_tokens": 'The `total_tokens` count.',
    },
    "OpenAiToolCall": {
        "id": 'The tool call `id`; a `tool` message answers it by this id.',
        "function": 'The called `function`.',
        "kind": 'The call `type`, such as `"function"`.',
    },
    "OpenAiToolFunctionCall": {
        "name": 'The function `name`.',
        "arguments": "The `arguments` as the model's JSON string, not parsed.",
    },
    "OpenAiUrlCitation": {
        "url": 'The cited `url`.',
        "title": 'The cited page `title`.',
        "start_index": 'The `start_index` of the cited span in the message content.',
        "end_index": 'The `end_index` of the cited span in the message content.',
    },
    "OpenAiUsage": {
        "prompt_tokens": 'The `prompt_tokens` count.',
        "completion_tokens": 'The `completion_tokens` count.',
        "total_tokens": 'The `total_tokens` count.',
        "prompt_tokens_details": 'The `prompt_tokens_details` breakdown, when present.',
        "completion_tokens_details": 'The `completion_tokens_details` breakdown, when present.',
    },
}

# View classes none of whose members carries a docstring.
UNDOCUMENTED_CLASSES = [
    "AnthropicCacheControl", "AnthropicCitationV1", "AnthropicDocumentSource", "AnthropicImageSource",
    "AnthropicOutputConfig", "AnthropicSystem", "AnthropicSystemBlock", "AnthropicThinkingConfig", "AnthropicTool",
    "AnthropicToolResultContent", "GoogleCodeExecutionResult", "GoogleExecutableCode", "GoogleFileData",
    "GoogleFunctionCall", "GoogleFunctionCallingConfig", "GoogleFunctionDeclaration", "GoogleFunctionResponse",
    "GoogleGenerationConfig", "GoogleInlineData", "GoogleSafetyRating", "GoogleSafetySetting",
    "GoogleThinkingConfig", "GoogleTool", "GoogleToolConfig", "OpenAiAllowedTools", "OpenAiAllowedToolsChoice",
    "OpenAiChatAudio", "OpenAiChatSettings", "OpenAiChatToolChoice", "OpenAiCustomChoice", "OpenAiCustomTool",
    "OpenAiCustomToolFormat", "OpenAiFunction", "OpenAiFunctionChoice", "OpenAiGrammar", "OpenAiJsonSchema",
    "OpenAiNamedCustomToolChoice", "OpenAiNamedFunctionToolChoice", "OpenAiPredictionContent",
    "OpenAiPredictionContentPart", "OpenAiPredictionPayload", "OpenAiResponseContentPart", "OpenAiResponseFormat",
    "OpenAiResponsesAllowedToolsChoice", "OpenAiResponsesApplyPatchToolChoice", "OpenAiResponsesCustomToolChoice",
    "OpenAiResponsesFunctionToolChoice", "OpenAiResponsesGrammar", "OpenAiResponsesHostedToolChoice",
    "OpenAiResponsesInputTokensDetails", "OpenAiResponsesMcpToolChoice", "OpenAiResponsesOutputTokensDetails",
    "OpenAiResponsesShellToolChoice", "OpenAiResponsesText", "OpenAiResponsesTool", "OpenAiResponsesToolChoice",
    "OpenAiStop", "OpenAiStreamOptions", "OpenAiTool", "OpenAiVoice",
]


@pytest.mark.parametrize("class_name", sorted(DOCUMENTED_MEMBERS) + UNDOCUMENTED_CLASSES)
def test_members_carry_exactly_their_docstrings(class_name):
    cls = getattr(prompt, class_name)
    expected = DOCUMENTED_MEMBERS.get(class_name, {})
    members = {name: member for name, member in vars(cls).items() if not name.startswith("__")}
    assert set(expected) <= set(members)
    for name, member in members.items():
        assert member.__doc__ == expected.get(name), f"{class_name}.{name}"
        if callable(member):
            assert member.__text_signature__ == "($self)", f"{class_name}.{name}"
