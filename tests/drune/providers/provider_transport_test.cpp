// Provider clients send through the process's connections rather than each
// through its own.

#include <gtest/gtest.h>

#include "drune/providers/anthropic_client.hpp"
#include "drune/providers/openai_client.hpp"
#include "provider_peer.hpp"

namespace velk::drune {
namespace {

using namespace peer_testing;

class ProviderTransport : public ProviderPeerSuite {};

TEST_F(ProviderTransport, TwoProviderClientsShareOneConnection) {
  OpenAiClientSettings openai_settings = OpenAiClientSettings::with_api_key("sk-test");
  openai_settings.base_url = server_->url("/v1");
  AnthropicClientSettings anthropic_settings = AnthropicClientSettings::with_api_key("sk-ant-test");
  anthropic_settings.base_url = server_->url("");
  const OpenAiClient openai(std::move(openai_settings), quick_config(), peer_transport());
  const AnthropicClient anthropic(std::move(anthropic_settings), quick_config(), peer_transport());

  const Json chat = {{"model", "gpt-test"}, {"messages", Json::array({{{"role", "user"}, {"content", "one"}}})}};
  const Json messages = {
      {"model", "claude-test"},
      {"max_tokens", 8},
      {"messages", Json::array({{{"role", "user"}, {"content", Json::array({{{"type", "text"}, {"text", "two"}}})}}})}};
  peer_call(openai, read_openai_chat_request_value(chat));
  peer_call(anthropic, read_anthropic_messages_request_value(messages));

  // Both calls ran on the test thread's worker, over its one kept connection.
  const Json requests = server_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["target"], "/v1/chat/completions");
  EXPECT_EQ(requests[1]["target"], "/v1/messages");
  EXPECT_EQ(requests[1]["client_port"], requests[0]["client_port"]);
}

}  // namespace
}  // namespace velk::drune
