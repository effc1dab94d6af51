"""What velk.prompt holds and how its classes behave as types."""

import pytest

import velk._velk as native
import velk.prompt as prompt_module
from velk.prompt import MediaRef, Prompt, ResponseFormat

ERROR_NAMES = ["VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error"]
PROMPT_CLASS_NAMES = [
    "Prompt", "ProviderRequest", "MediaRef", "ResponseFormat", "OpenAISettings", "OpenAIResponsesSettings",
    "AnthropicSettings", "GeminiSettings", "ProviderResponse",
]
VIEW_CLASS_NAMES = [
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


def test_module_lists_the_error_classes_then_the_prompt_classes_in_order():
    names = native.prompt.__all__
    assert names == ERROR_NAMES + PROMPT_CLASS_NAMES + VIEW_CLASS_NAMES
    assert len(names) == 110
    assert prompt_module.__all__ == names
    assert prompt_module.Prompt is native.prompt.Prompt


def test_cards_prompt_module_shares_the_class_objects():
    assert native.cards.prompt.MediaRef is native.prompt.MediaRef
    assert native.cards.prompt.Prompt is native.prompt.Prompt


@pytest.mark.parametrize("cls", [Prompt, MediaRef, ResponseFormat])
def test_classes_live_in_velk_prompt_and_cannot_be_derived(cls):
    assert cls.__module__ == "velk.prompt"
    assert cls.__bases__ == (object,)
    with pytest.raises(TypeError):
        type("Derived", (cls,), {})


def test_only_prompt_can_be_called():
    with pytest.raises(TypeError):
        MediaRef()
    with pytest.raises(TypeError):
        ResponseFormat()
    assert isinstance(Prompt("x", "m", provider="openai"), Prompt)
