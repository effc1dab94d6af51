#include "drune/gateway/gateway_answer.hpp"

#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

ProviderResponse read_gateway_answer(GatewayDialect dialect, std::string_view body) {
  switch (dialect) {
    case GatewayDialect::OpenAiChat: return record::read_from_text<OpenAiChatResponse>(body);
    case GatewayDialect::OpenAiResponses: return record::read_from_text<OpenAiResponsesResponse>(body);
    case GatewayDialect::AnthropicMessages: return record::read_from_text<AnthropicMessagesResponse>(body);
    case GatewayDialect::GoogleGenerateContent: return record::read_from_text<GoogleGenerateContentResponse>(body);
    case GatewayDialect::KuvSystemOne: return record::read_from_text<KuvResponse>(body);
  }
  throw ReadError("unknown gateway dialect");
}

}  // namespace

ProviderResponse decode_gateway_answer(GatewayDialect dialect, std::string_view body) {
  try {
    return read_gateway_answer(dialect, body);
  } catch (const ReadError&) {
    throw ProviderError(ProviderError::Decode{std::string(kGatewayProvider), std::string(kGatewayAnswerNotNative)});
  }
}

}  // namespace velk::drune
