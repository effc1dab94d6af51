#pragma once

// The provider settings of each client, read from the environment or given
// by a caller. API keys are secrets: their bytes are overwritten with zeros
// when the settings are released, also when construction fails. Base URLs
// are kept as given (not normalised); the clients append their paths.
//
// A provider variable that is unset, or whose value is not UTF-8, counts as
// absent; an empty value counts as present and is used as it is
// (TALVEX_API_KEY alone counts as absent when empty). Failures throw
// ProviderError Auth with the provider's name.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/http/sensitive_text.hpp"

namespace velk::drune {

inline constexpr std::string_view kOpenAiDefaultBaseUrl = "https://api.openai.com/v1";
inline constexpr std::string_view kAnthropicDefaultBaseUrl = "https://api.anthropic.com";
inline constexpr std::string_view kAnthropicDefaultVersion = "2023-06-01";
inline constexpr std::string_view kKuvDefaultBaseUrl = "https://api.talvex.com";
inline constexpr std::string_view kGeminiDefaultBaseUrl = "https://generativelanguage.googleapis.com";
inline constexpr std::string_view kVertexGlobalHost = "aiplatform.googleapis.com";
inline constexpr std::string_view kMetadataServerDefaultBaseUrl = "http://metadata.google.internal";
inline constexpr std::string_view kGoogleDefaultModel = "gemini-2.5-flash";

struct OpenAiClientSettings {
  net::SensitiveText api_key;
  std::string base_url;
  std::optional<std::string> organization;
  std::optional<std::string> project;

  // OPENAI_API_KEY (required), OPENAI_ORG_ID, OPENAI_PROJECT_ID, then
  // OPENAI_BASE_URL in place of the default, read in this order; the first
  // failure ends the reading.
  static OpenAiClientSettings from_env();
  // The key with the default base URL, no organization and no project.
  static OpenAiClientSettings with_api_key(std::string_view api_key);
};

struct AnthropicClientSettings {
  std::string version;
  std::string base_url;
  std::optional<std::string> beta;
  net::SensitiveText api_key;

  // ANTHROPIC_API_KEY (required), ANTHROPIC_VERSION in place of the default
  // version, ANTHROPIC_BETA, then ANTHROPIC_BASE_URL in place of the default.
  static AnthropicClientSettings from_env();
  // The key with the default version and base URL, and no beta.
  static AnthropicClientSettings with_api_key(std::string_view api_key);
};

struct KuvClientSettings {
  std::string base_url;
  net::SensitiveText api_key;

  // TALVEX_API_KEY, required and not empty; the base URL is always the
  // default.
  static KuvClientSettings from_env();
  static KuvClientSettings with_api_key(std::string_view api_key);
};

// The settings of the Gemini API client.
struct GeminiClientSettings {
  net::SensitiveText api_key;
  std::string base_url;
  std::string model;

  // GOOGLE_API_KEY, else GEMINI_API_KEY (one is required), then
  // GOOGLE_API_BASE_URL in place of the default; the model is the default.
  static GeminiClientSettings from_env();
};

// Where a Vertex AI client's token source takes its credential from: a
// credential JSON text, the path of a credential file (not opened here), or
// the base URL of the compute metadata server.
struct GoogleCredentialJson {
  net::SensitiveText text;
};
struct GoogleCredentialFile {
  std::string path;
};
struct GoogleMetadataServer {
  std::string base_url;
};
using GoogleCredential = std::variant<GoogleCredentialJson, GoogleCredentialFile, GoogleMetadataServer>;

// The settings of the Vertex AI client.
struct VertexClientSettings {
  std::string project;
  std::string location;
  std::string base_url;
  GoogleCredential credential;
  std::string model;

  // The project (GOOGLE_CLOUD_PROJECT, else VERTEX_PROJECT; required), the
  // location (GOOGLE_CLOUD_LOCATION, else VERTEX_LOCATION, else
  // "us-central1"), the credential from the first source present
  // (GOOGLE_ACCOUNT_JSON_BASE64, GOOGLE_APPLICATION_CREDENTIALS, the gcloud
  // default credential file under HOME, else the metadata server at
  // GCE_METADATA_HOST or its default address), and the endpoint of the
  // location. A credential JSON that is not standard padded base64 of UTF-8
  // text fails with Decode "google"; the later sources are not tried.
  static VertexClientSettings from_env();
};

// The Vertex AI endpoint of a location: the global one when the location is
// "global", empty, or holds anything but ASCII letters, digits and "-"; else
// "https://<location>-" and the global host name.
std::string vertex_base_url(std::string_view location);

// A base URL for a provider: it must be an absolute URL ("<label> is not a
// valid URL" otherwise) whose scheme is https, or http to a loopback host
// (local model servers and test peers); any other scheme is refused with
// "<label> must use https scheme", so that an API key never goes out in
// clear over the network. Gives the text unchanged.
std::string checked_base_url(std::string_view provider, std::string_view label, std::string_view url);

// The base URL a caller gives in place of the settings' own (an agent built
// with a provider base URL), under the same rule, named "provider_base_url".
std::string checked_provider_base_url(std::string_view provider, std::string_view url);

}  // namespace velk::drune
