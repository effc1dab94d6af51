"""Helpers shared by the prompt test files."""

import pytest

from velk.prompt import VelkError

# What velk.prompt lists in __all__, in order: the error classes and
# build_velk_error, the prompt and settings classes, then the dialect views.
PROMPT_MODULE_NAMES = [
    "VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error",
    "Prompt", "ProviderRequest", "MediaRef", "ResponseFormat", "OpenAISettings", "OpenAIResponsesSettings",
    "AnthropicSettings", "GeminiSettings", "ProviderResponse",
    "OpenAiChatRequest", "OpenAiChatSettings", "OpenAiStop", "OpenAiChatAudio", "OpenAiVoice",
    "OpenAiPredictionContent", "OpenAiPredictionPayload", "OpenAiPredictionContentPart",
    "OpenAiStreamOptions", "OpenAiResponseFormat", "OpenAiJsonSchema", "OpenAiTool",
    "OpenAiFunction", "OpenAiCustomTool", "OpenAiCustomToolFormat", "OpenAiGrammar",
    "OpenAiChatToolChoice", "OpenAiAllowedToolsChoice", "OpenAiAllowedTools",
    "OpenAiNamedFunctionToolChoice", "OpenAiFunctionChoice", "OpenAiNamedCustomToolChoice",
    "OpenAiCustomChoice", "OpenAiChatMessage", "OpenAiMessageContent", "OpenAiContentPart",
    "OpenAiImageUrl", "OpenAiInputAudio", "OpenAiFilePart", "OpenAiToolCall",
    "OpenAiToolFunctionCall", "OpenAiMessageAnnotation", "OpenAiUrlCitation", "OpenAiMessageAudio",
    "OpenAiChatResponse", "OpenAiChatChoice", "OpenAiChatLogprobs", "OpenAiUsage",
    "OpenAiPromptTokensDetails", "OpenAiCompletionTokensDetails", "AnthropicMessagesRequest",
    "AnthropicMessagesSettings", "AnthropicSystem", "AnthropicSystemBlock", "AnthropicCacheControl",
    "AnthropicThinkingConfig", "AnthropicMessage", "AnthropicContentBlock", "AnthropicImageSource",
    "AnthropicDocumentSource", "AnthropicToolResultContent", "AnthropicTool",
    "AnthropicOutputConfig", "AnthropicCitationV1", "AnthropicMessagesResponse", "AnthropicUsage",
    "GeminiRequest", "GoogleContent", "GooglePart", "GoogleInlineData", "GoogleFileData",
    "GoogleFunctionCall", "GoogleFunctionResponse", "GoogleExecutableCode",
    "GoogleCodeExecutionResult", "GoogleGenerationConfig", "GoogleThinkingConfig",
    "GoogleSafetySetting", "GoogleTool", "GoogleFunctionDeclaration", "GoogleToolConfig",
    "GoogleFunctionCallingConfig", "GeminiResponse", "GoogleCandidate", "GoogleUsageMetadata",
    "GoogleSafetyRating", "OpenAiResponsesRequest", "OpenAiResponsesSettings",
    "OpenAiResponsesText", "OpenAiReasoning", "OpenAiResponsesToolChoice",
    "OpenAiResponsesAllowedToolsChoice", "OpenAiResponsesHostedToolChoice",
    "OpenAiResponsesFunctionToolChoice", "OpenAiResponsesMcpToolChoice",
    "OpenAiResponsesCustomToolChoice", "OpenAiResponsesApplyPatchToolChoice",
    "OpenAiResponsesShellToolChoice", "OpenAiResponseItem", "OpenAiResponseContentPart",
    "OpenAiResponsesTool", "OpenAiResponsesGrammar", "OpenAiResponsesResponse",
    "OpenAiResponsesUsage", "OpenAiResponsesInputTokensDetails",
    "OpenAiResponsesOutputTokensDetails",
]


def raised(call, *args, error_class=VelkError, **kwargs):
    """The VelkError a call raises, as (code, message, details)."""
    with pytest.raises(error_class) as caught:
        call(*args, **kwargs)
    error = caught.value
    return error.code, error.message, error.details


def body(prompt):
    """The native body of a prompt built by the constructors (its dump holds the body)."""
    return prompt.model_dump()["body"]
