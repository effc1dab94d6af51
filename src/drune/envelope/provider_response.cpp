#include "drune/envelope/provider_response.hpp"

#include <optional>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"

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

ProviderName provider_response_provider_name(const ProviderResponse& response) {
  using Kind = ProviderName::Kind;
  switch (response.index()) {
    case 0:
    case 1:
    case 2: return {Kind::OpenAi, {}};
    case 3: return {Kind::Anthropic, {}};
    case 4:
    case 5: return {Kind::Google, {}};
    case 6: return {Kind::Vertex, {}};
    case 7: return {Kind::Kuv, {}};
    default: return ProviderName::custom("raw");
  }
}

void ProviderResponseCodec::write(record::Sink& sink, const ProviderResponse& response) {
  std::visit(
      [&](const auto& reply) {
        using Reply = std::remove_cvref_t<decltype(reply)>;
        if constexpr (std::is_same_v<Reply, RawJsonText>) {
          sink.json(json::parse_json_text(reply.text));
        } else {
          record::Codec<Reply>::write(sink, reply);
        }
      },
      static_cast<const ProviderResponse::variant&>(response));
}

void write_provider_response_text(const ProviderResponse& response, std::string& out) {
  if (const auto* raw = std::get_if<RawJsonText>(&response)) {
    out += raw->text;
    return;
  }
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  ProviderResponseCodec::write(sink, response);
}

}  // namespace velk::drune
