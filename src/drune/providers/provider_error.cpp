#include "drune/providers/provider_error.hpp"

#include <array>

#include "base/text/debug.hpp"

namespace velk::drune {
namespace {

template <class... Ts>
struct ProviderErrorVisitor : Ts... {
  using Ts::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... Ts>
ProviderErrorVisitor(Ts...) -> ProviderErrorVisitor<Ts...>;

std::string provider_error_text(const ProviderError::Failure& failure) {
  using E = ProviderError;
  return std::visit(ProviderErrorVisitor{
                        [](const E::Auth& f) { return f.provider + " authentication failed: " + f.detail; },
                        [](const E::Status& f) { return f.provider + " answered HTTP " + std::to_string(f.status); },
                        [](const E::Connect& f) { return f.provider + " connection failed: " + f.detail; },
                        [](const E::Upstream& f) {
                          return f.provider + " upstream error: status=" + std::to_string(f.status) + " body=" + f.body;
                        },
                        [](const E::Timeout& f) { return f.provider + " request timed out"; },
                        [](const E::BadRequest& f) { return f.provider + " rejected request: " + f.detail; },
                        [](const E::Decode& f) { return f.provider + " response decode failed: " + f.message; },
                        [](const E::VariantMismatch& f) {
                          return "request variant " + f.sent + " does not match provider " + f.provider;
                        },
                        [](const RemoteProblem& f) { return f.message; },
                    },
                    failure);
}

std::string drune_runtime_error_text(const DruneRuntimeError::Failure& failure) {
  using E = DruneRuntimeError;
  return std::visit(ProviderErrorVisitor{
                        [](const E::ProviderNotRegistered& f) {
                          return "provider not registered: " + provider_name_debug(f.provider);
                        },
                        [](const E::Provider& f) {
                          return "provider error for " + provider_name_debug(f.provider) + ": " + f.source.what();
                        },
                        [](const E::ResponseDecode& f) {
                          return "response did not match schema " + f.schema_name + ": " + f.message;
                        },
                    },
                    failure);
}

std::string_view status_code(std::uint16_t status) noexcept {
  if (status == 401 || status == 403) return "DRUNE_PROVIDERS_401_AUTH";
  if (status == 408) return "DRUNE_PROVIDERS_408_TIMEOUT";
  if (status == 429) return "DRUNE_PROVIDERS_429_RATE_LIMIT";
  if (status >= 500 && status <= 599) return "DRUNE_PROVIDERS_5XX_UPSTREAM";
  return "DRUNE_PROVIDERS_400_BAD_REQUEST";
}

}  // namespace

ProviderError::ProviderError(Failure failure)
    : velk::Failure(provider_error_text(failure)), failure_(std::move(failure)) {}

DruneRuntimeError::DruneRuntimeError(Failure failure)
    : velk::Failure(drune_runtime_error_text(failure)), failure_(std::move(failure)) {}

std::string_view provider_error_code(const ProviderError& error) noexcept {
  using E = ProviderError;
  return std::visit(
      ProviderErrorVisitor{
          [](const E::Auth&) -> std::string_view { return "DRUNE_PROVIDERS_401_AUTH"; },
          [](const E::Status& f) { return status_code(f.status); },
          [](const E::Connect&) -> std::string_view { return "DRUNE_PROVIDERS_503_CONNECT"; },
          [](const E::Upstream&) -> std::string_view { return "DRUNE_PROVIDERS_5XX_UPSTREAM"; },
          [](const E::Timeout&) -> std::string_view { return "DRUNE_PROVIDERS_408_TIMEOUT"; },
          [](const E::BadRequest&) -> std::string_view { return "DRUNE_PROVIDERS_400_BAD_REQUEST"; },
          [](const E::Decode&) -> std::string_view { return "DRUNE_PROVIDERS_502_DECODE"; },
          [](const E::VariantMismatch&) -> std::string_view { return "DRUNE_PROVIDERS_400_VARIANT_MISMATCH"; },
          [](const RemoteProblem& f) -> std::string_view { return f.code; },
      },
      error.failure());
}

std::string_view provider_error_code(const DruneRuntimeError& error) noexcept {
  using E = DruneRuntimeError;
  return std::visit(
      ProviderErrorVisitor{
          [](const E::ProviderNotRegistered&) -> std::string_view { return "DRUNE_RUNTIME_404_PROVIDER"; },
          [](const E::Provider& f) { return provider_error_code(f.source); },
          [](const E::ResponseDecode&) -> std::string_view { return "DRUNE_RUNTIME_422_RESPONSE_DECODE"; },
      },
      error.failure());
}

std::string_view request_variant_name(ProviderRequestKind kind) noexcept {
  static constexpr std::array<std::string_view, 9> kNames{
      "openai_chat_completion", "openai_responses",        "openai_embeddings",
      "anthropic_message",      "gemini_generate_content", "google_batch_embed",
      "vertex_predict",         "kuv_system_one",          "raw_v1",
  };
  return kNames[static_cast<std::size_t>(kind)];
}

std::string provider_name_debug(const ProviderName& name) {
  switch (name.kind) {
    case ProviderName::Kind::OpenAi: return "OpenAi";
    case ProviderName::Kind::Anthropic: return "Anthropic";
    case ProviderName::Kind::Google: return "Google";
    case ProviderName::Kind::Vertex: return "Vertex";
    case ProviderName::Kind::Kuv: return "Kuv";
    case ProviderName::Kind::Custom: break;
  }
  return text::debug_tuple("Custom", {text::debug_quoted(name.custom_name)});
}

ProviderError auth_error(std::string_view provider, std::string_view detail) {
  return ProviderError(ProviderError::Auth{std::string(provider), std::string(detail)});
}

ProviderError variant_mismatch_error(ProviderRequestKind kind, std::string_view provider) {
  return ProviderError(ProviderError::VariantMismatch{std::string(request_variant_name(kind)), std::string(provider)});
}

ProviderError header_value_error(std::string_view provider) {
  return ProviderError(ProviderError::Decode{std::string(provider), "failed to parse header value"});
}

ProviderError decode_error_from_json(std::string_view provider, const std::exception& error) {
  return ProviderError(ProviderError::Decode{std::string(provider), error.what()});
}

ProviderError utf8_error_to_decode(std::string_view provider, const text::Utf8Error& error) {
  return ProviderError(ProviderError::Decode{std::string(provider), text::utf8_error_text(error)});
}

}  // namespace velk::drune
