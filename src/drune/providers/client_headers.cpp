#include "drune/providers/client_headers.hpp"

#include <openssl/crypto.h>

#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

void add_checked_header(ProviderHeaders& headers, std::string_view provider, std::string name, std::string_view value,
                        bool sensitive) {
  if (!is_valid_header_value(value)) throw header_value_error(provider);
  headers.emplace_back(std::move(name), value, sensitive);
}

// "Bearer " and the key, held as a secret of its own.
net::SensitiveText bearer_value(const net::SensitiveText& api_key) {
  std::string text = "Bearer ";
  text.append(api_key.view());
  net::SensitiveText value(text);
  OPENSSL_cleanse(text.data(), text.size());
  return value;
}

}  // namespace

bool is_valid_header_value(std::string_view value) noexcept {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

bool has_header_name(const net::HttpHeader& header, std::string_view lower_name) noexcept {
  if (header.name.size() != lower_name.size()) return false;
  for (std::size_t i = 0; i < lower_name.size(); ++i) {
    const char c = header.name[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_name[i]) return false;
  }
  return true;
}

ProviderHeaders openai_headers(const OpenAiClientSettings& settings) {
  ProviderHeaders headers;
  add_checked_header(headers, "openai", "authorization", bearer_value(settings.api_key).view(), true);
  if (settings.organization)
    add_checked_header(headers, "openai", "openai-organization", *settings.organization, false);
  if (settings.project) add_checked_header(headers, "openai", "openai-project", *settings.project, false);
  return headers;
}

ProviderHeaders anthropic_headers(const AnthropicClientSettings& settings) {
  ProviderHeaders headers;
  add_checked_header(headers, "anthropic", "x-api-key", settings.api_key.view(), true);
  add_checked_header(headers, "anthropic", "anthropic-version", settings.version, false);
  if (settings.beta) add_checked_header(headers, "anthropic", "anthropic-beta", *settings.beta, false);
  return headers;
}

ProviderHeaders gemini_auth_headers(const net::SensitiveText& api_key) {
  ProviderHeaders headers;
  add_checked_header(headers, "google", "x-goog-api-key", api_key.view(), true);
  return headers;
}

}  // namespace velk::drune
