#include "spec/prompt/provider_dispatch.hpp"

namespace velk::spec {

drune::ProviderName request_provider_name(const drune::ProviderRequest& request) {
  using drune::ProviderRequestKind;
  using Kind = drune::ProviderName::Kind;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
    case ProviderRequestKind::OpenAiResponses:
    case ProviderRequestKind::OpenAiEmbeddings: return {Kind::OpenAi, {}};
    case ProviderRequestKind::AnthropicMessage: return {Kind::Anthropic, {}};
    case ProviderRequestKind::GeminiGenerateContent:
    case ProviderRequestKind::GoogleBatchEmbed: return {Kind::Google, {}};
    case ProviderRequestKind::VertexPredict: return {Kind::Vertex, {}};
    case ProviderRequestKind::KuvSystemOne: return {Kind::Kuv, {}};
    case ProviderRequestKind::RawV1: break;
  }
  return std::get<drune::RawV1>(request).provider;
}

drune::ProviderName prompt_provider_name(const PromptSpec& prompt) {
  return prompt.provider ? *prompt.provider : request_provider_name(prompt.request);
}

}  // namespace velk::spec
