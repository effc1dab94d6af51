"""Prompts for model providers: `Prompt`, `MediaRef`, `ResponseFormat` and the classes they hand out,
`PromptReference`, an agent's prompt slot, and the Prompt card classes `PromptCard` and `PromptCardMetadata`; this
module is their home.

The prompt classes live in the native submodule `velk._velk.prompt`; this module re-exports every name that module
lists, in its order, followed by the card classes of `velk._velk.cards.prompt`. `velk.cards.prompt` is an alias of
this module.
"""

from velk._velk.prompt import (
    AgentError, AnthropicCacheControl, AnthropicCitationV1, AnthropicContentBlock, AnthropicDocumentSource,
    AnthropicImageSource, AnthropicMessage, AnthropicMessagesRequest, AnthropicMessagesResponse,
    AnthropicMessagesSettings, AnthropicOutputConfig, AnthropicSettings, AnthropicSystem, AnthropicSystemBlock,
    AnthropicThinkingConfig, AnthropicTool, AnthropicToolResultContent, AnthropicUsage, GeminiRequest,
    GeminiResponse, GeminiSettings, GoogleCandidate, GoogleCodeExecutionResult, GoogleContent,
    GoogleExecutableCode, GoogleFileData, GoogleFunctionCall, GoogleFunctionCallingConfig,
    GoogleFunctionDeclaration, GoogleFunctionResponse, GoogleGenerationConfig, GoogleInlineData, GooglePart,
    GoogleSafetyRating, GoogleSafetySetting, GoogleThinkingConfig, GoogleTool, GoogleToolConfig,
    GoogleUsageMetadata, MediaRef, OpenAIResponsesSettings, OpenAISettings, OpenAiAllowedTools,
    OpenAiAllowedToolsChoice, OpenAiChatAudio, OpenAiChatChoice, OpenAiChatLogprobs, OpenAiChatMessage,
    OpenAiChatRequest, OpenAiChatResponse, OpenAiChatSettings, OpenAiChatToolChoice, OpenAiCompletionTokensDetails,
    OpenAiContentPart, OpenAiCustomChoice, OpenAiCustomTool, OpenAiCustomToolFormat, OpenAiFilePart,
    OpenAiFunction, OpenAiFunctionChoice, OpenAiGrammar, OpenAiImageUrl, OpenAiInputAudio, OpenAiJsonSchema,
    OpenAiMessageAnnotation, OpenAiMessageAudio, OpenAiMessageContent, OpenAiNamedCustomToolChoice,
    OpenAiNamedFunctionToolChoice, OpenAiPredictionContent, OpenAiPredictionContentPart, OpenAiPredictionPayload,
    OpenAiPromptTokensDetails, OpenAiReasoning, OpenAiResponseContentPart, OpenAiResponseFormat,
    OpenAiResponseItem, OpenAiResponsesAllowedToolsChoice, OpenAiResponsesApplyPatchToolChoice,
    OpenAiResponsesCustomToolChoice, OpenAiResponsesFunctionToolChoice, OpenAiResponsesGrammar,
    OpenAiResponsesHostedToolChoice, OpenAiResponsesInputTokensDetails, OpenAiResponsesMcpToolChoice,
    OpenAiResponsesOutputTokensDetails, OpenAiResponsesRequest, OpenAiResponsesResponse, OpenAiResponsesSettings,
    OpenAiResponsesShellToolChoice, OpenAiResponsesText, OpenAiResponsesTool, OpenAiResponsesToolChoice,
    OpenAiResponsesUsage, OpenAiStop, OpenAiStreamOptions, OpenAiTool, OpenAiToolCall, OpenAiToolFunctionCall,
    OpenAiUrlCitation, OpenAiUsage, OpenAiVoice, Prompt, ProviderRequest, ProviderResponse, ResponseFormat,
    SessionError, ToolError, VelkError, build_velk_error,
)

# The Prompt card classes.
from velk._velk.cards.prompt import (
    PromptCard, PromptCardMetadata, PromptReference,
)

__all__ = [
    "VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error", "Prompt", "ProviderRequest",
    "MediaRef", "ResponseFormat", "OpenAISettings", "OpenAIResponsesSettings", "AnthropicSettings",
    "GeminiSettings", "ProviderResponse", "OpenAiChatRequest", "OpenAiChatSettings", "OpenAiStop",
    "OpenAiChatAudio", "OpenAiVoice", "OpenAiPredictionContent", "OpenAiPredictionPayload",
    "OpenAiPredictionContentPart", "OpenAiStreamOptions", "OpenAiResponseFormat", "OpenAiJsonSchema", "OpenAiTool",
    "OpenAiFunction", "OpenAiCustomTool", "OpenAiCustomToolFormat", "OpenAiGrammar", "OpenAiChatToolChoice",
    "OpenAiAllowedToolsChoice", "OpenAiAllowedTools", "OpenAiNamedFunctionToolChoice", "OpenAiFunctionChoice",
    "OpenAiNamedCustomToolChoice", "OpenAiCustomChoice", "OpenAiChatMessage", "OpenAiMessageContent",
    "OpenAiContentPart", "OpenAiImageUrl", "OpenAiInputAudio", "OpenAiFilePart", "OpenAiToolCall",
    "OpenAiToolFunctionCall", "OpenAiMessageAnnotation", "OpenAiUrlCitation", "OpenAiMessageAudio",
    "OpenAiChatResponse", "OpenAiChatChoice", "OpenAiChatLogprobs", "OpenAiUsage", "OpenAiPromptTokensDetails",
    "OpenAiCompletionTokensDetails", "AnthropicMessagesRequest", "AnthropicMessagesSettings", "AnthropicSystem",
    "AnthropicSystemBlock", "AnthropicCacheControl", "AnthropicThinkingConfig", "AnthropicMessage",
    "AnthropicContentBlock", "AnthropicImageSource", "AnthropicDocumentSource", "AnthropicToolResultContent",
    "AnthropicTool", "AnthropicOutputConfig", "AnthropicCitationV1", "AnthropicMessagesResponse", "AnthropicUsage",
    "GeminiRequest", "GoogleContent", "GooglePart", "GoogleInlineData", "GoogleFileData", "GoogleFunctionCall",
    "GoogleFunctionResponse", "GoogleExecutableCode", "GoogleCodeExecutionResult", "GoogleGenerationConfig",
    "GoogleThinkingConfig", "GoogleSafetySetting", "GoogleTool", "GoogleFunctionDeclaration", "GoogleToolConfig",
    "GoogleFunctionCallingConfig", "GeminiResponse", "GoogleCandidate", "GoogleUsageMetadata",
    "GoogleSafetyRating", "OpenAiResponsesRequest", "OpenAiResponsesSettings", "OpenAiResponsesText",
    "OpenAiReasoning", "OpenAiResponsesToolChoice", "OpenAiResponsesAllowedToolsChoice",
    "OpenAiResponsesHostedToolChoice", "OpenAiResponsesFunctionToolChoice", "OpenAiResponsesMcpToolChoice",
    "OpenAiResponsesCustomToolChoice", "OpenAiResponsesApplyPatchToolChoice", "OpenAiResponsesShellToolChoice",
    "OpenAiResponseItem", "OpenAiResponseContentPart", "OpenAiResponsesTool", "OpenAiResponsesGrammar",
    "OpenAiResponsesResponse", "OpenAiResponsesUsage", "OpenAiResponsesInputTokensDetails",
    "OpenAiResponsesOutputTokensDetails", "PromptReference", "PromptCard", "PromptCardMetadata",
]
