// The Anthropic and Gemini clients of the process default registry, built
// from the environment.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drune/default_registry/default_registry.hpp"
#include "provider_peer.hpp"
#include "registry_environment.hpp"

namespace velk::drune {
namespace {

using namespace peer_testing;
std::vector<std::string> registry_names() {
  std::vector<std::string> names = build_default_registry().names();
  std::sort(names.begin(), names.end());
  return names;
}

using RegistryNames = std::vector<std::string>;

TEST(DefaultRegistryClients, EachClientJoinsWhenItsVariablesAllowIt) {
  {
    RegistryEnvironment env;
    EXPECT_EQ(registry_names(), (RegistryNames{"mock"}));
    env.set("ANTHROPIC_API_KEY", "");  // an empty key counts as set
    env.set("GEMINI_API_KEY", "g");
    EXPECT_EQ(registry_names(), (RegistryNames{"anthropic", "google", "mock"}));
  }
  struct Case {
    const char* variable;
    const char* value;
    RegistryNames names;
  };
  const Case cases[] = {
      {"ANTHROPIC_BASE_URL", "not a url", {"google", "mock"}},
      {"ANTHROPIC_BASE_URL", "http://api.example.com", {"google", "mock"}},
      {"GOOGLE_API_BASE_URL", "http://api.example.com", {"anthropic", "mock"}},
      {"GOOGLE_API_BASE_URL", "::", {"anthropic", "mock"}},
      {"GOOGLE_API_BASE_URL", "https://gemini.example.com/base", {"anthropic", "google", "mock"}},
      // A key that is not UTF-8 counts as unset: GEMINI_API_KEY stands in.
      {"GOOGLE_API_KEY", "\xFF", {"anthropic", "google", "mock"}},
  };
  for (const Case& each : cases) {
    RegistryEnvironment env;
    env.set("ANTHROPIC_API_KEY", "a");
    env.set("GEMINI_API_KEY", "g");
    env.set(each.variable, each.value);
    EXPECT_EQ(registry_names(), each.names) << each.variable << "=" << each.value;
  }
  RegistryEnvironment env;
  env.set("GOOGLE_API_KEY", "\xFF");
  EXPECT_EQ(registry_names(), (RegistryNames{"mock"}));
}

// The clients the registry builds send what their variables say, here to a
// plain loopback peer (plain HTTP is allowed to loopback hosts alone).
TEST(DefaultRegistryClients, TheBuiltClientsSendWithTheirVariables) {
  velk::testing::FakeServer::Options options;
  options.dialect = "model_providers";
  options.plain = true;
  velk::testing::FakeServer server(options);

  RegistryEnvironment env;
  env.set("ANTHROPIC_API_KEY", "a-key");
  env.set("ANTHROPIC_VERSION", "2024-01-01");
  env.set("ANTHROPIC_BETA", "beta-1");
  env.set("ANTHROPIC_BASE_URL", server.url(""));
  env.set("GOOGLE_API_KEY", "\xFF");
  env.set("GEMINI_API_KEY", "gemini-key");
  env.set("GOOGLE_API_BASE_URL", server.url(""));
  const ProviderRegistry registry = build_default_registry();

  const ProviderClientHandle anthropic = registry.lookup(ProviderName{ProviderName::Kind::Anthropic, {}});
  ASSERT_NE(anthropic, nullptr);
  const ProviderResponse message = peer_call(
      *anthropic,
      read_anthropic_messages_request_value(Json::parse(
          R"({"model":"c","messages":[{"role":"user","content":[{"type":"text","text":"hi"}]}],"max_tokens":5})")));
  EXPECT_EQ(response_text(message), "echo: hi");
  const ProviderClientHandle google = registry.lookup(ProviderName{ProviderName::Kind::Google, {}});
  ASSERT_NE(google, nullptr);
  const ProviderResponse reply = peer_call(*google, record::read_from_text<GoogleGenerateContentRequest>(
                                                        R"({"contents":[{"role":"user","parts":[{"text":"yo"}]}]})"));
  EXPECT_EQ(response_text(reply), "echo: yo");

  const Json sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(peer_header_value(sent[0], "x-api-key"), "a-key");
  EXPECT_EQ(peer_header_value(sent[0], "anthropic-version"), "2024-01-01");
  EXPECT_EQ(peer_header_value(sent[0], "anthropic-beta"), "beta-1");
  EXPECT_EQ(peer_header_value(sent[0], "user-agent"), "drune-providers/0.1.1");
  EXPECT_EQ(sent[1].at("target"), "/v1beta/models/gemini-2.5-flash:generateContent");
  EXPECT_EQ(peer_header_value(sent[1], "x-goog-api-key"), "gemini-key");
}

}  // namespace
}  // namespace velk::drune
