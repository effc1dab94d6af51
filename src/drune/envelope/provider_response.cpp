#include "drune/envelope/provider_response.hpp"

#include <optional>

#include "base/error/read_error.hpp"

namespace velk::drune {

ProviderResponse::ProviderResponse() noexcept(std::is_nothrow_default_constructible_v<variant>) = default;
ProviderResponse::ProviderResponse(const ProviderResponse& other) = default;
ProviderResponse::ProviderResponse(ProviderResponse&& other) noexcept(std::is_nothrow_move_constructible_v<variant>) =
    default;
ProviderResponse& ProviderResponse::operator=(const ProviderResponse& other) = default;
ProviderResponse& ProviderResponse::operator=(ProviderResponse&& other) noexcept(
    std::is_nothrow_move_assignable_v<variant>) = default;
ProviderResponse::~ProviderResponse() = default;
bool operator==(const ProviderResponse& left, const ProviderResponse& right) = default;

namespace {

template <typename Reply>
std::optional<ProviderResponse> provider_response_as(const Json& value) {
  try {
    return ProviderResponse(record::read_from_value<Reply>(value));
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

}  // namespace

ProviderResponse read_provider_response(const Json& value) {
  if (auto read = provider_response_as<OpenAiChatResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<OpenAiResponsesResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<OpenAiEmbeddingsResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<AnthropicMessagesResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<GoogleGenerateContentResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<GoogleBatchEmbedResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<VertexPredictResponse>(value)) return std::move(*read);
  if (auto read = provider_response_as<KuvResponse>(value)) return std::move(*read);
  return raw_json_text_of(value);
}

}  // namespace velk::drune
