#include "drune/providers/client_settings.hpp"

#include <openssl/crypto.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "base/text/base64.hpp"
#include "base/text/utf8.hpp"
#include "drune/providers/provider_error.hpp"
#include "net/http/url_parts.hpp"

namespace velk::drune {
namespace {

// The value of a provider variable: nothing when unset or not UTF-8.
std::optional<std::string_view> settings_env(const char* name) {
  const char* value = ::getenv(name);
  if (value == nullptr) return std::nullopt;
  const std::string_view text(value);
  if (!text::is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> settings_env_text(const char* name) {
  if (const auto value = settings_env(name)) return std::string(*value);
  return std::nullopt;
}

// The first of two variables that is present.
std::optional<std::string_view> settings_env_either(const char* first, const char* second) {
  if (auto value = settings_env(first)) return value;
  return settings_env(second);
}

// The value of a base URL variable when present, checked, else the default.
std::string settings_base_url(std::string_view provider, const char* variable, std::string_view fallback) {
  if (const auto value = settings_env(variable)) return checked_base_url(provider, variable, *value);
  return std::string(fallback);
}

bool is_location_name(std::string_view location) {
  if (location.empty() || location == "global") return false;
  for (const char c : location) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '-') return false;
  }
  return true;
}

GoogleCredential decoded_credential_json(std::string_view encoded) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = text::base64_decode(encoded);
  } catch (const text::Base64Error& error) {
    throw ProviderError(ProviderError::Decode{"google", error.what()});
  }
  const std::string_view decoded(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  GoogleCredentialJson credential{net::SensitiveText(decoded)};
  const auto failure = text::find_utf8_error(decoded);
  OPENSSL_cleanse(bytes.data(), bytes.size());
  if (failure) throw utf8_error_to_decode("google", *failure);
  return credential;
}

GoogleCredential vertex_credential() {
  if (const auto encoded = settings_env("GOOGLE_ACCOUNT_JSON_BASE64")) return decoded_credential_json(*encoded);
  if (const auto path = settings_env("GOOGLE_APPLICATION_CREDENTIALS")) return GoogleCredentialFile{std::string(*path)};
  if (const auto home = settings_env("HOME")) {
    const std::filesystem::path file =
        std::filesystem::path(*home) / ".config" / "gcloud" / "application_default_credentials.json";
    std::error_code error;
    if (std::filesystem::exists(file, error)) return GoogleCredentialFile{file.string()};
  }
  std::string base_url(kMetadataServerDefaultBaseUrl);
  if (const auto host = settings_env("GCE_METADATA_HOST")) base_url = "http://" + std::string(*host);
  if (!net::parse_absolute_url(base_url)) throw auth_error("google", "GCE_METADATA_HOST produced an invalid base URL");
  return GoogleMetadataServer{std::move(base_url)};
}

}  // namespace

std::string checked_base_url(std::string_view provider, std::string_view label, std::string_view url) {
  const auto parts = net::parse_absolute_url(url);
  if (!parts) throw auth_error(provider, std::string(label) + " is not a valid URL");
  const bool secure = parts->scheme == "https";
  const bool local = parts->scheme == "http" && net::is_loopback_host(parts->host);
  if (!secure && !local) throw auth_error(provider, std::string(label) + " must use https scheme");
  return std::string(url);
}

std::string checked_provider_base_url(std::string_view provider, std::string_view url) {
  return checked_base_url(provider, "provider_base_url", url);
}

OpenAiClientSettings OpenAiClientSettings::from_env() {
  const auto api_key = settings_env("OPENAI_API_KEY");
  if (!api_key) throw auth_error("openai", "OPENAI_API_KEY is not set");
  OpenAiClientSettings settings;
  settings.api_key = net::SensitiveText(*api_key);
  settings.organization = settings_env_text("OPENAI_ORG_ID");
  settings.project = settings_env_text("OPENAI_PROJECT_ID");
  settings.base_url = settings_base_url("openai", "OPENAI_BASE_URL", kOpenAiDefaultBaseUrl);
  return settings;
}

OpenAiClientSettings OpenAiClientSettings::with_api_key(std::string_view api_key) {
  OpenAiClientSettings settings;
  settings.api_key = net::SensitiveText(api_key);
  settings.base_url = kOpenAiDefaultBaseUrl;
  return settings;
}

AnthropicClientSettings AnthropicClientSettings::from_env() {
  const auto api_key = settings_env("ANTHROPIC_API_KEY");
  if (!api_key) throw auth_error("anthropic", "ANTHROPIC_API_KEY is not set");
  AnthropicClientSettings settings = with_api_key(*api_key);
  if (auto version = settings_env_text("ANTHROPIC_VERSION")) settings.version = std::move(*version);
  settings.beta = settings_env_text("ANTHROPIC_BETA");
  settings.base_url = settings_base_url("anthropic", "ANTHROPIC_BASE_URL", kAnthropicDefaultBaseUrl);
  return settings;
}

AnthropicClientSettings AnthropicClientSettings::with_api_key(std::string_view api_key) {
  AnthropicClientSettings settings;
  settings.version = kAnthropicDefaultVersion;
  settings.base_url = kAnthropicDefaultBaseUrl;
  settings.api_key = net::SensitiveText(api_key);
  return settings;
}

KuvClientSettings KuvClientSettings::from_env() {
  const auto api_key = settings_env("TALVEX_API_KEY");
  if (!api_key || api_key->empty()) throw auth_error("kuv", "TALVEX_API_KEY is not set");
  return with_api_key(*api_key);
}

KuvClientSettings KuvClientSettings::with_api_key(std::string_view api_key) {
  return KuvClientSettings{std::string(kKuvDefaultBaseUrl), net::SensitiveText(api_key)};
}

GeminiClientSettings GeminiClientSettings::from_env() {
  const auto api_key = settings_env_either("GOOGLE_API_KEY", "GEMINI_API_KEY");
  if (!api_key) throw auth_error("google", "GOOGLE_API_KEY or GEMINI_API_KEY is not set");
  GeminiClientSettings settings;
  settings.api_key = net::SensitiveText(*api_key);
  settings.base_url = settings_base_url("google", "GOOGLE_API_BASE_URL", kGeminiDefaultBaseUrl);
  settings.model = kGoogleDefaultModel;
  return settings;
}

VertexClientSettings VertexClientSettings::from_env() {
  const auto project = settings_env_either("GOOGLE_CLOUD_PROJECT", "VERTEX_PROJECT");
  if (!project) throw auth_error("vertex", "GOOGLE_CLOUD_PROJECT is not set");
  VertexClientSettings settings;
  settings.project = *project;
  settings.location = settings_env_either("GOOGLE_CLOUD_LOCATION", "VERTEX_LOCATION").value_or("us-central1");
  settings.credential = vertex_credential();
  settings.base_url = vertex_base_url(settings.location);
  settings.model = kGoogleDefaultModel;
  return settings;
}

std::string vertex_base_url(std::string_view location) {
  if (!is_location_name(location)) return "https://" + std::string(kVertexGlobalHost);
  return "https://" + std::string(location) + "-" + std::string(kVertexGlobalHost);
}

}  // namespace velk::drune
