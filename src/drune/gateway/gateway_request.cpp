#include "drune/gateway/gateway_request.hpp"

#include <utility>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/text/percent_encoding.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

// The room the body buffer starts with; it grows as the writer needs.
constexpr std::size_t kGatewayBodyInitialRoom = 128;

ProviderError gateway_bad_request(std::string detail) {
  return ProviderError(ProviderError::BadRequest{std::string(kGatewayProvider), std::move(detail)});
}

std::string google_gateway_path(std::string_view deployment, std::string_view model) {
  std::string path = "/v1beta/models/";
  text::append_percent_encoded_segment(path, deployment);
  path += '/';
  text::append_percent_encoded_segment(path, model);
  path += ":generateContent";
  return path;
}

// Writes the body with the record's own text writer; a value the writer
// cannot write (a held JSON value nested too deep, a text it refuses) is a
// request the gateway cannot be sent.
template <typename Record>
std::string gateway_body(const Record& record, void (*write)(const Record&, std::string&)) {
  std::string body;
  body.reserve(kGatewayBodyInitialRoom);
  try {
    write(record, body);
  } catch (const WriteError&) {
    throw gateway_bad_request("request does not serialize");
  } catch (const json::ValueTooDeepError&) {
    throw gateway_bad_request("request does not serialize");
  }
  return body;
}

}  // namespace

std::string gateway_model_reference(std::string_view deployment, std::string_view model) {
  std::string reference;
  reference.reserve(deployment.size() + 1 + model.size());
  reference.append(deployment).append(1, '/').append(model);
  return reference;
}

GatewayRequest build_gateway_request(ProviderRequest request, std::string_view deployment, std::string_view model) {
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: {
      auto& chat = std::get<OpenAiChatRequest>(request);
      chat.model = gateway_model_reference(deployment, model);
      return {"/v1/chat/completions", gateway_body(chat, &write_openai_chat_request_text), GatewayDialect::OpenAiChat};
    }
    case ProviderRequestKind::OpenAiResponses: {
      auto& responses = std::get<OpenAiResponsesRequest>(request);
      responses.model = gateway_model_reference(deployment, model);
      return {"/v1/responses", gateway_body(responses, &write_openai_responses_request_text),
              GatewayDialect::OpenAiResponses};
    }
    case ProviderRequestKind::AnthropicMessage: {
      auto& messages = std::get<AnthropicMessagesRequest>(request);
      messages.model = gateway_model_reference(deployment, model);
      return {"/v1/messages", gateway_body(messages, &write_anthropic_messages_request_text),
              GatewayDialect::AnthropicMessages};
    }
    case ProviderRequestKind::GeminiGenerateContent:
      return {
          google_gateway_path(deployment, model),
          gateway_body(std::get<GoogleGenerateContentRequest>(request), &write_google_generate_content_request_text),
          GatewayDialect::GoogleGenerateContent};
    case ProviderRequestKind::KuvSystemOne: {
      auto& kuv = std::get<KuvRequest>(request);
      kuv.model = gateway_model_reference(deployment, model);
      return {"/v1/systemone", gateway_body(kuv, &write_kuv_request_text), GatewayDialect::KuvSystemOne};
    }
    case ProviderRequestKind::OpenAiEmbeddings:
    case ProviderRequestKind::GoogleBatchEmbed:
    case ProviderRequestKind::VertexPredict:
    case ProviderRequestKind::RawV1: break;
  }
  throw gateway_bad_request("the public Velk gateway does not serve this request dialect");
}

}  // namespace velk::drune
