#pragma once

// Routing one native provider request through the platform's model gateway:
// the gateway path, the body (the provider's own request body, its model
// replaced by the gateway's model reference) and the dialect of the answer.

#include <string>
#include <string_view>

#include "drune/envelope/provider_request.hpp"
#include "drune/gateway/gateway_dialect.hpp"

namespace velk::drune {

struct GatewayRequest {
  std::string path;  // joined to the platform origin by the caller
  std::string body;  // compact JSON text
  GatewayDialect dialect = GatewayDialect::OpenAiChat;
  friend bool operator==(const GatewayRequest&, const GatewayRequest&) = default;
};

// The gateway's model reference: the deployment, "/", then the model, both
// as they are.
std::string gateway_model_reference(std::string_view deployment, std::string_view model);

// Routes the request by its kind:
//   open_ai_chat_completion  POST /v1/chat/completions  OpenAiChat
//   open_ai_responses        POST /v1/responses         OpenAiResponses
//   anthropic_message        POST /v1/messages          AnthropicMessages
//   gemini_generate_content  POST /v1beta/models/<deployment>/<model>:generateContent
//                            (both percent-encoded; the body has no model)
//                                                       GoogleGenerateContent
//   kuv_system_one           POST /v1/systemone         KuvSystemOne
// The four other kinds are refused before anything is sent. The body is the
// record's own compact JSON text, written once into one buffer. Throws
// ProviderError BadRequest naming "velk_gateway": "the public Velk gateway
// does not serve this request dialect" for a refused kind, "request does not
// serialize" for a body that cannot be written.
GatewayRequest build_gateway_request(ProviderRequest request, std::string_view deployment, std::string_view model);

}  // namespace velk::drune
