// Provider settings from the environment, base URL checks, header sets,
// endpoint URLs and the construction of the provider HTTP client.

#include "drune/providers/client_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "drune/providers/client_headers.hpp"
#include "drune/providers/endpoints.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_http_client.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::drune {
namespace {

using velk::testing::ScopedEnv;

constexpr const char* kProviderVariables[] = {
    "OPENAI_API_KEY",
    "OPENAI_ORG_ID",
    "OPENAI_PROJECT_ID",
    "OPENAI_BASE_URL",
    "ANTHROPIC_API_KEY",
    "ANTHROPIC_VERSION",
    "ANTHROPIC_BETA",
    "ANTHROPIC_BASE_URL",
    "GOOGLE_API_KEY",
    "GEMINI_API_KEY",
    "GOOGLE_API_BASE_URL",
    "GOOGLE_CLOUD_PROJECT",
    "VERTEX_PROJECT",
    "GOOGLE_CLOUD_LOCATION",
    "VERTEX_LOCATION",
    "GOOGLE_ACCOUNT_JSON_BASE64",
    "GOOGLE_APPLICATION_CREDENTIALS",
    "GCE_METADATA_HOST",
    "TALVEX_API_KEY",
    "HOME",
};

// Every provider variable unset for the test, then the ones it sets.
class ProviderSettings : public ::testing::Test {
 protected:
  ProviderSettings() {
    for (const char* name : kProviderVariables) cleared_.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
  }

  void set(const char* name, std::string value) { cleared_.push_back(std::make_unique<ScopedEnv>(name, value)); }

  template <class Build>
  static std::string auth_failure(Build build) {
    try {
      build();
    } catch (const ProviderError& error) {
      return error.what();
    }
    return "built";
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> cleared_;
};

TEST_F(ProviderSettings, OpenAiReadsItsFourVariables) {
  EXPECT_EQ(auth_failure(OpenAiClientSettings::from_env), "openai authentication failed: OPENAI_API_KEY is not set");
  set("OPENAI_API_KEY", "\xFF\xFE");  // not UTF-8: as if unset
  EXPECT_EQ(auth_failure(OpenAiClientSettings::from_env), "openai authentication failed: OPENAI_API_KEY is not set");

  set("OPENAI_API_KEY", "");
  const OpenAiClientSettings bare = OpenAiClientSettings::from_env();
  EXPECT_EQ(bare.api_key.view(), "");
  EXPECT_EQ(bare.base_url, "https://api.openai.com/v1");
  EXPECT_FALSE(bare.organization);
  EXPECT_FALSE(bare.project);

  set("OPENAI_API_KEY", "sk-1");
  set("OPENAI_ORG_ID", "");
  set("OPENAI_PROJECT_ID", "proj");
  set("OPENAI_BASE_URL", "HTTPS://Proxy.Example/v1/");
  const OpenAiClientSettings full = OpenAiClientSettings::from_env();
  EXPECT_EQ(full.api_key.view(), "sk-1");
  EXPECT_EQ(full.organization, "");
  EXPECT_EQ(full.project, "proj");
  EXPECT_EQ(full.base_url, "HTTPS://Proxy.Example/v1/");  // kept as written

  set("OPENAI_BASE_URL", "\x80");  // not UTF-8: ignored
  EXPECT_EQ(OpenAiClientSettings::from_env().base_url, "https://api.openai.com/v1");
}

TEST_F(ProviderSettings, BaseUrlsMustBeHttpsOrHttpToThisMachine) {
  set("OPENAI_API_KEY", "k");
  struct Case {
    std::string url;
    std::string outcome;
  };
  const Case cases[] = {
      {"https://api.example.com", "built"},
      {"http://127.0.0.1:8080/v1", "built"},
      {"http://127.3.4.5/v1", "built"},
      {"http://localhost:11434/v1", "built"},
      {"http://LOCALHOST/v1", "built"},
      {"http://[::1]:9/v1", "built"},
      {"http://api.example.com/v1", "openai authentication failed: OPENAI_BASE_URL must use https scheme"},
      {"http://10.0.0.1/v1", "openai authentication failed: OPENAI_BASE_URL must use https scheme"},
      {"http://128.0.0.1/v1", "openai authentication failed: OPENAI_BASE_URL must use https scheme"},
      {"http://localhost.example.com/", "openai authentication failed: OPENAI_BASE_URL must use https scheme"},
      {"ftp://127.0.0.1/", "openai authentication failed: OPENAI_BASE_URL must use https scheme"},
      {"not a url", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"https://", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      // No host between "//" and the path, or no "//" at all: curl would
      // take the first path segment for the host.
      {"https:///v1", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"http:///localhost/v1", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"http:/localhost/v1", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"https:api.example.com", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"https://?x=1", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
      {"localhost:8080/v1", "openai authentication failed: OPENAI_BASE_URL is not a valid URL"},
  };
  for (const Case& each : cases) {
    set("OPENAI_BASE_URL", each.url);
    EXPECT_EQ(auth_failure(OpenAiClientSettings::from_env), each.outcome) << each.url;
  }

  // A caller's own base URL passes the same check.
  EXPECT_EQ(checked_provider_base_url("anthropic", "http://127.0.0.1:3000"), "http://127.0.0.1:3000");
  EXPECT_EQ(auth_failure([] { checked_provider_base_url("anthropic", "http://models.example.com"); }),
            "anthropic authentication failed: provider_base_url must use https scheme");
  EXPECT_EQ(auth_failure([] { checked_provider_base_url("kuv", "kuv.example.com"); }),
            "kuv authentication failed: provider_base_url is not a valid URL");
}

TEST_F(ProviderSettings, TheFirstFailureInReadingOrderIsReported) {
  set("OPENAI_BASE_URL", "http://api.example.com");
  EXPECT_EQ(auth_failure(OpenAiClientSettings::from_env), "openai authentication failed: OPENAI_API_KEY is not set");
}

TEST_F(ProviderSettings, AnthropicReadsItsVersionBetaAndBaseUrl) {
  EXPECT_EQ(auth_failure(AnthropicClientSettings::from_env),
            "anthropic authentication failed: ANTHROPIC_API_KEY is not set");
  set("ANTHROPIC_API_KEY", "");
  const AnthropicClientSettings plain = AnthropicClientSettings::from_env();
  EXPECT_EQ(plain.version, "2023-06-01");
  EXPECT_FALSE(plain.beta);
  EXPECT_EQ(plain.base_url, "https://api.anthropic.com");

  set("ANTHROPIC_VERSION", "");
  set("ANTHROPIC_BETA", "tools-2024");
  const AnthropicClientSettings set_up = AnthropicClientSettings::from_env();
  EXPECT_EQ(set_up.version, "");
  EXPECT_EQ(set_up.beta, "tools-2024");

  set("ANTHROPIC_BASE_URL", "http://api.example.com");
  EXPECT_EQ(auth_failure(AnthropicClientSettings::from_env),
            "anthropic authentication failed: ANTHROPIC_BASE_URL must use https scheme");
  set("ANTHROPIC_BASE_URL", "nowhere");
  EXPECT_EQ(auth_failure(AnthropicClientSettings::from_env),
            "anthropic authentication failed: ANTHROPIC_BASE_URL is not a valid URL");

  const AnthropicClientSettings own = AnthropicClientSettings::with_api_key("k");
  EXPECT_EQ(own.version, "2023-06-01");
  EXPECT_FALSE(own.beta);
}

TEST_F(ProviderSettings, KuvRefusesAnEmptyKey) {
  EXPECT_EQ(auth_failure(KuvClientSettings::from_env), "kuv authentication failed: TALVEX_API_KEY is not set");
  set("TALVEX_API_KEY", "");
  EXPECT_EQ(auth_failure(KuvClientSettings::from_env), "kuv authentication failed: TALVEX_API_KEY is not set");
  set("TALVEX_API_KEY", "t-1");
  const KuvClientSettings settings = KuvClientSettings::from_env();
  EXPECT_EQ(settings.api_key.view(), "t-1");
  EXPECT_EQ(settings.base_url, kKuvDefaultBaseUrl);
}

TEST_F(ProviderSettings, GeminiTakesTheFirstKeyThatIsPresent) {
  EXPECT_EQ(auth_failure(GeminiClientSettings::from_env),
            "google authentication failed: GOOGLE_API_KEY or GEMINI_API_KEY is not set");
  set("GEMINI_API_KEY", "gemini");
  set("GOOGLE_API_KEY", "\xC3\x28");  // not UTF-8
  EXPECT_EQ(GeminiClientSettings::from_env().api_key.view(), "gemini");
  set("GOOGLE_API_KEY", "");
  const GeminiClientSettings settings = GeminiClientSettings::from_env();
  EXPECT_EQ(settings.api_key.view(), "");
  EXPECT_EQ(settings.base_url, "https://generativelanguage.googleapis.com");
  EXPECT_EQ(settings.model, "gemini-2.5-flash");
  set("GOOGLE_API_BASE_URL", "http://generativelanguage.googleapis.com");
  EXPECT_EQ(auth_failure(GeminiClientSettings::from_env),
            "google authentication failed: GOOGLE_API_BASE_URL must use https scheme");
}

TEST_F(ProviderSettings, VertexReadsProjectLocationAndEndpoint) {
  EXPECT_EQ(auth_failure(VertexClientSettings::from_env),
            "vertex authentication failed: GOOGLE_CLOUD_PROJECT is not set");
  set("VERTEX_PROJECT", "p-vertex");
  const VertexClientSettings fallback = VertexClientSettings::from_env();
  EXPECT_EQ(fallback.project, "p-vertex");
  EXPECT_EQ(fallback.location, "us-central1");
  EXPECT_EQ(fallback.base_url, "https://us-central1-aiplatform.googleapis.com");
  EXPECT_EQ(fallback.model, "gemini-2.5-flash");

  set("GOOGLE_CLOUD_PROJECT", "p-cloud");
  set("VERTEX_LOCATION", "europe-west4");
  const VertexClientSettings regional = VertexClientSettings::from_env();
  EXPECT_EQ(regional.project, "p-cloud");
  EXPECT_EQ(regional.base_url, "https://europe-west4-aiplatform.googleapis.com");

  const std::pair<std::string, std::string> endpoints[] = {
      {"global", "https://aiplatform.googleapis.com"},
      {"", "https://aiplatform.googleapis.com"},
      {"us_east", "https://aiplatform.googleapis.com"},
      {"evil.example.com/x", "https://aiplatform.googleapis.com"},
      {"ASIA-1", "https://ASIA-1-aiplatform.googleapis.com"},
  };
  for (const auto& [location, url] : endpoints) EXPECT_EQ(vertex_base_url(location), url) << location;
}

TEST_F(ProviderSettings, VertexTakesTheFirstCredentialSource) {
  set("GOOGLE_CLOUD_PROJECT", "p");
  // Nothing set: the metadata server at its default address.
  EXPECT_EQ(std::get<GoogleMetadataServer>(VertexClientSettings::from_env().credential).base_url,
            "http://metadata.google.internal");
  set("GCE_METADATA_HOST", "169.254.169.254:8080");
  EXPECT_EQ(std::get<GoogleMetadataServer>(VertexClientSettings::from_env().credential).base_url,
            "http://169.254.169.254:8080");
  set("GCE_METADATA_HOST", "bad host");
  EXPECT_EQ(auth_failure(VertexClientSettings::from_env),
            "google authentication failed: GCE_METADATA_HOST produced an invalid base URL");

  // HOME without the gcloud default credential file, then with it.
  set("GCE_METADATA_HOST", "metadata.internal");
  velk::testing::ScratchDirectory home;
  set("HOME", home.path().string());
  EXPECT_TRUE(std::holds_alternative<GoogleMetadataServer>(VertexClientSettings::from_env().credential));
  const auto file = home.path() / ".config" / "gcloud" / "application_default_credentials.json";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "{}";
  EXPECT_EQ(std::get<GoogleCredentialFile>(VertexClientSettings::from_env().credential).path, file.string());

  set("GOOGLE_APPLICATION_CREDENTIALS", "/secrets/sa.json");
  EXPECT_EQ(std::get<GoogleCredentialFile>(VertexClientSettings::from_env().credential).path, "/secrets/sa.json");

  set("GOOGLE_ACCOUNT_JSON_BASE64", "eyJ0eXBlIjoic2VydmljZV9hY2NvdW50In0=");
  EXPECT_EQ(std::get<GoogleCredentialJson>(VertexClientSettings::from_env().credential).text.view(),
            R"({"type":"service_account"})");

  // A credential JSON that does not decode leaves the Vertex client out,
  // whatever later source there is.
  for (const char* encoded : {"not base64!", "e30"}) {  // "e30" is "{}" without its padding
    set("GOOGLE_ACCOUNT_JSON_BASE64", encoded);
    EXPECT_TRUE(auth_failure(VertexClientSettings::from_env).starts_with("google response decode failed: ")) << encoded;
  }
  set("GOOGLE_ACCOUNT_JSON_BASE64", "/w==");  // the byte 0xFF
  EXPECT_EQ(auth_failure(VertexClientSettings::from_env),
            "google response decode failed: invalid utf-8 sequence of 1 bytes from index 0");
}

TEST(ProviderHeaders, HeaderSetsCarryTheSettingsWithKeysMarkedSensitive) {
  OpenAiClientSettings openai = OpenAiClientSettings::with_api_key("");
  openai.organization = "";
  const ProviderHeaders headers = openai_headers(openai);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].name, "authorization");
  EXPECT_EQ(headers[0].value.view(), "Bearer ");
  EXPECT_TRUE(headers[0].sensitive);
  EXPECT_EQ(headers[1].name, "openai-organization");
  EXPECT_EQ(headers[1].value.view(), "");
  EXPECT_FALSE(headers[1].sensitive);

  AnthropicClientSettings anthropic = AnthropicClientSettings::with_api_key("a-key");
  ProviderHeaders anthropic_set = anthropic_headers(anthropic);
  ASSERT_EQ(anthropic_set.size(), 2u);
  EXPECT_EQ(anthropic_set[0].name, "x-api-key");
  EXPECT_TRUE(anthropic_set[0].sensitive);
  EXPECT_EQ(anthropic_set[1].name, "anthropic-version");
  EXPECT_EQ(anthropic_set[1].value.view(), "2023-06-01");
  anthropic.beta = "b";
  EXPECT_EQ(anthropic_headers(anthropic).back().name, "anthropic-beta");

  const ProviderHeaders gemini = gemini_auth_headers(net::SensitiveText("g-key"));
  ASSERT_EQ(gemini.size(), 1u);
  EXPECT_EQ(gemini[0].name, "x-goog-api-key");
  EXPECT_TRUE(gemini[0].sensitive);
}

TEST(ProviderHeaders, AValueAHeaderCannotHoldFailsTheWholeSet) {
  for (const std::string_view value : {std::string_view("a\nb"), std::string_view("a\rb"), std::string_view("a\0b", 3),
                                       std::string_view("a\x7F"), std::string_view("\x1F")}) {
    EXPECT_FALSE(is_valid_header_value(value)) << value;
  }
  for (const char* value : {"a\tb", "caf\xC3\xA9", "", " ~!"}) EXPECT_TRUE(is_valid_header_value(value)) << value;

  const auto failure = [](auto build) {
    try {
      build();
    } catch (const ProviderError& error) {
      return std::string(error.what());
    }
    return std::string("built");
  };
  EXPECT_EQ(failure([] { openai_headers(OpenAiClientSettings::with_api_key("sk\n")); }),
            "openai response decode failed: failed to parse header value");
  OpenAiClientSettings project = OpenAiClientSettings::with_api_key("sk");
  project.project = "p\x01";
  EXPECT_EQ(failure([&] { openai_headers(project); }), "openai response decode failed: failed to parse header value");
  AnthropicClientSettings anthropic = AnthropicClientSettings::with_api_key("k");
  anthropic.version = "2023\r\n";
  EXPECT_EQ(failure([&] { anthropic_headers(anthropic); }),
            "anthropic response decode failed: failed to parse header value");
  EXPECT_EQ(failure([] { gemini_auth_headers(net::SensitiveText("g\x7F")); }),
            "google response decode failed: failed to parse header value");

  ProviderClientConfig config;
  config.user_agent = "agent\n";
  EXPECT_EQ(failure([&] { build_provider_http_client(config); }),
            "transport response decode failed: failed to parse header value");
}

TEST(ProviderHeaders, TheProcessHasOneTlsProviderAndItIsOurs) {
  EXPECT_FALSE(tls_provider_conflicts());
  EXPECT_NE(build_provider_http_client(ProviderClientConfig{}), build_provider_http_client(ProviderClientConfig{}));
  EXPECT_FALSE(tls_provider_conflicts());
}

TEST(ProviderEndpoints, ModelProjectAndLocationArePercentEncoded) {
  EXPECT_EQ(gemini_endpoint("https://g.example", "my model/v1.5-x_y~z", "generateContent"),
            "https://g.example/v1beta/models/my%20model%2Fv1.5-x_y~z:generateContent");
  EXPECT_EQ(gemini_endpoint("https://g.example/", "gemini-2.5-flash", "streamGenerateContent"),
            "https://g.example//v1beta/models/gemini-2.5-flash:streamGenerateContent");
  EXPECT_EQ(vertex_endpoint("https://v.example", "p?1", "us-central1", "caf\xC3\xA9", "predict"),
            "https://v.example/v1/projects/p%3F1/locations/us-central1/publishers/google/models/caf%C3%A9:predict");
}

}  // namespace
}  // namespace velk::drune
