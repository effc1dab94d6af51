#include "agent/gateway_route.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "agent/agent_loop_error.hpp"
#include "agent_loop_fakes.hpp"

namespace velk::agent {
namespace {

using namespace velk::agent::testing;

// Answers every call with one canned chat completion and keeps the calls.
class RecordingModelCaller final : public drune::ModelCaller {
 public:
  runtime::Task<drune::ProviderResponse> call(drune::ModelCallRequest request,
                                              const runtime::CancelSignal&) const override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      calls_.push_back(request);
    }
    co_return *chat_text_and_calls("via gateway").response;
  }
  std::vector<drune::ModelCallRequest> calls() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<drune::ModelCallRequest> calls_;
};

LoopFixture gateway_test_fixture(std::string model) {
  LoopFixture fixture;
  spec::PromptSpec prompt = *fixture.agent.prompt;
  prompt.model = std::move(model);
  fixture.agent.prompt = std::make_shared<const spec::PromptSpec>(std::move(prompt));
  fixture.agent.execution_route = spec::ExecutionRoute(spec::VelkGatewayRoute{"d1"});
  return fixture;
}

TEST(GatewayRoute, EveryModelCallGoesToTheCallerUnderThePromptsProvider) {
  LoopFixture fixture = gateway_test_fixture("gpt-x");
  auto caller = std::make_shared<RecordingModelCaller>();
  fixture.agent.model_caller = caller;
  const AgentRun run = fixture.run();
  EXPECT_EQ(run.output, "via gateway");
  EXPECT_TRUE(fixture.provider->requests().empty());
  const auto calls = caller->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].deployment, "d1");
  EXPECT_EQ(calls[0].model, "gpt-x");
  EXPECT_EQ(calls[0].provider.id(), "openai");
  EXPECT_EQ(calls[0].timeout, std::chrono::seconds(600));
  EXPECT_EQ(loop_fake_chat_messages(calls[0].request).back(), R"({"role":"user","content":"hello"})");
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries())[2], "ModelCalled openai m 0");

  const auto registry = check_gateway_route(fixture.agent);
  ASSERT_TRUE(registry);
  EXPECT_EQ(registry->names(), std::vector<std::string>{"openai"});
  EXPECT_NE(registry, check_gateway_route(fixture.agent));
}

TEST(GatewayRoute, RefusedRoutesEndTheRunBeforeAnyJournalEntry) {
  LoopFixture no_caller = gateway_test_fixture("");
  EXPECT_EQ(fmt_agent_error(no_caller.run_failure("hello", "s1")),
            "invalid argument 'execution_route': agent 'a1' routes through the Velk gateway, but no gateway caller is "
            "configured");
  EXPECT_TRUE(no_caller.journal->entries().empty());
  EXPECT_TRUE(no_caller.store->recent_calls().empty());

  LoopFixture bad_model = gateway_test_fixture("a\tb");
  bad_model.agent.model_caller = std::make_shared<RecordingModelCaller>();
  EXPECT_EQ(fmt_agent_error(bad_model.run_failure()),
            "invalid argument 'execution_route': agent 'a1' has a Prompt model that is not a gateway model identifier");
  EXPECT_TRUE(bad_model.journal->entries().empty());
}

TEST(GatewayRoute, GatewayModelIdentifiers) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {std::string(255, 'm'), true},
      {std::string(256, 'm'), false},
      {"", false},
      {"a\tb", false},
      {"a\nb", false},
      {"a\x7f"
       "b",
       false},
      {"a\u0085b", false},
      {"a\u00a0b", true},
      {"gpt-\u00e9", true},
  };
  for (const auto& [model, accepted] : cases) EXPECT_EQ(is_gateway_model_identifier(model), accepted) << model;
}

TEST(GatewayRoute, StreamingIsRefusedWithoutCallingTheCaller) {
  auto caller = std::make_shared<RecordingModelCaller>();
  GatewayRouteClient client("d1", "m", drune::ProviderName{drune::ProviderName::Kind::OpenAi, ""}, caller);
  try {
    runtime::block_on(runtime::shared_runtime(), client.stream(drune::OpenAiChatRequest{}));
    FAIL() << "streamed";
  } catch (const drune::ProviderError& error) {
    EXPECT_STREQ(error.what(), "velk_gateway rejected request: streaming is not supported on gateway routes");
    EXPECT_EQ(drune::provider_error_code(error), "DRUNE_PROVIDERS_400_BAD_REQUEST");
  }
  EXPECT_TRUE(caller->calls().empty());
}

}  // namespace
}  // namespace velk::agent
