#pragma once

// Reading a successful answer of the platform's model gateway: the whole body
// is the native answer record of the request's dialect, exactly as the
// provider itself would send it.

#include <string_view>

#include "drune/envelope/provider_response.hpp"
#include "drune/gateway/gateway_dialect.hpp"

namespace velk::drune {

// The message of the one failure of answer decoding.
inline constexpr std::string_view kGatewayAnswerNotNative = "Velk gateway answer is not the dialect's native response";

// Reads the body as one JSON text of the dialect's answer record
// (OpenAiChatResponse, OpenAiResponsesResponse, AnthropicMessagesResponse,
// GoogleGenerateContentResponse or KuvResponse; whitespace around it
// allowed) and gives it as the ProviderResponse of that dialect. Form is
// checked, content is not. Any body that does not read throws ProviderError
// Decode {"velk_gateway", kGatewayAnswerNotNative}, whatever the cause;
// nothing of the body or of the reader's reason goes into it.
ProviderResponse decode_gateway_answer(GatewayDialect dialect, std::string_view body);

}  // namespace velk::drune
