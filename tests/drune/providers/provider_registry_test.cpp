// The provider registry, the text of answers and the process default
// registry.

#include "drune/providers/provider_registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/runtime/shared_runtime.hpp"
#include "drune/default_registry/default_registry.hpp"
#include "registry_environment.hpp"

namespace velk::drune {
namespace {

// A client that answers with its own label, to tell clients apart.
class RegistryLabelClient final : public ProviderClient {
 public:
  RegistryLabelClient(ProviderName name, std::string label) : name_(std::move(name)), label_(std::move(label)) {}
  runtime::Task<ProviderResponse> call(ProviderRequest) const override { co_return canned_chat_completion(label_); }
  runtime::Task<ProviderStream> stream(ProviderRequest) const override { co_return ProviderStream(); }
  ProviderName name() const override { return name_; }

 private:
  ProviderName name_;
  std::string label_;
};

ProviderClientHandle registry_client(ProviderName name, std::string label) {
  return std::make_shared<RegistryLabelClient>(std::move(name), std::move(label));
}

std::string registry_answer(const ProviderClientHandle& client) {
  return response_text(runtime::block_on(runtime::shared_runtime(), client->call(OpenAiChatRequest{}))).value();
}

std::vector<std::string> registry_sorted_names(const ProviderRegistry& registry) {
  std::vector<std::string> names = registry.names();
  std::sort(names.begin(), names.end());
  return names;
}

const ProviderName kRegistryOpenAi{ProviderName::Kind::OpenAi, {}};

TEST(ProviderRegistry, OneClientPerNameTheLaterWins) {
  ProviderRegistry registry;
  EXPECT_TRUE(registry.names().empty());
  registry.register_client(registry_client(kRegistryOpenAi, "first"));
  const ProviderClientHandle second = registry_client(kRegistryOpenAi, "second");
  registry.register_client(second);
  EXPECT_EQ(registry.names(), std::vector<std::string>{"openai"});
  EXPECT_EQ(registry.lookup(kRegistryOpenAi), second);
  EXPECT_EQ(registry_answer(registry.lookup(kRegistryOpenAi)), "second");
}

TEST(ProviderRegistry, CustomNamesAreTheirOwnKeys) {
  const ProviderRegistry registry = ProviderRegistry()
                                        .with_client(registry_client(kRegistryOpenAi, "built-in"))
                                        .with_client(registry_client(ProviderName::custom("local"), "local"));
  EXPECT_EQ(registry.lookup(ProviderName::custom("openai")), nullptr);
  EXPECT_EQ(registry.lookup(ProviderName::custom("Local")), nullptr);
  EXPECT_EQ(registry.lookup(ProviderName{ProviderName::Kind::Anthropic, {}}), nullptr);
  EXPECT_EQ(registry_answer(registry.lookup(ProviderName::custom("local"))), "local");
  EXPECT_EQ(registry_sorted_names(registry), (std::vector<std::string>{"local", "openai"}));
}

TEST(ProviderRegistry, ARegistryFromAMockSharesItsQueue) {
  MockProvider mock(ProviderName::custom("mock"));
  const ProviderRegistry registry = ProviderRegistry::from_mock(mock);
  EXPECT_EQ(registry.names(), std::vector<std::string>{"mock"});
  mock.push_text("queued after");
  EXPECT_EQ(registry_answer(registry.lookup(ProviderName::custom("mock"))), "queued after");
  EXPECT_EQ(mock.remaining(), 0u);
}

TEST(ResponseText, TakesTheTextOfEachDialect) {
  OpenAiChatResponse parts;
  OpenAiChatChoice choice;
  choice.message.role = "assistant";
  choice.message.content = OpenAiMessageContent(
      std::vector<OpenAiContentPart>{OpenAiImageUrlPart{OpenAiImageUrl{"https://x/i.png", std::nullopt}},
                                     OpenAiTextPart{"Hello, "}, OpenAiTextPart{"world"}});
  parts.choices.push_back(choice);
  EXPECT_EQ(response_text(parts), "Hello, world");
  parts.choices[0].message.content =
      OpenAiMessageContent(std::vector<OpenAiContentPart>{OpenAiImageUrlPart{OpenAiImageUrl{"u", std::nullopt}}});
  EXPECT_EQ(response_text(parts), std::nullopt);
  parts.choices[0].message.content.reset();
  EXPECT_EQ(response_text(parts), std::nullopt);
  EXPECT_EQ(response_text(OpenAiChatResponse{}), std::nullopt);

  OpenAiResponsesResponse responses;
  responses.output = {
      OpenAiReasoningItem{},
      OpenAiMessageItem{"assistant",
                        {OpenAiOutputTextPart{"a"}, OpenAiInputImagePart{"i", std::nullopt}, OpenAiInputTextPart{"b"}}},
      OpenAiMessageItem{"assistant", {OpenAiOutputTextPart{"c"}}}};
  EXPECT_EQ(response_text(responses), "abc");
  EXPECT_EQ(response_text(OpenAiResponsesResponse{}), std::nullopt);

  AnthropicMessagesResponse message;
  message.content = {AnthropicTextBlock{"one ", std::nullopt, std::nullopt}, AnthropicThinkingBlock{"hm", "sig"},
                     AnthropicTextBlock{"two", std::nullopt, std::nullopt}};
  EXPECT_EQ(response_text(message), "one two");

  GoogleGenerateContentResponse gemini;
  EXPECT_EQ(response_text(gemini), std::nullopt);
  GoogleCandidate first;
  first.content.parts = {GooglePart(GoogleThoughtPart{true, "thinking "}), GooglePart(GoogleTextPart{"said"})};
  GoogleCandidate second;
  second.content.parts = {GooglePart(GoogleTextPart{"other"})};
  gemini.candidates = {first, second};
  EXPECT_EQ(response_text(gemini), "thinking said");

  EXPECT_EQ(response_text(OpenAiEmbeddingsResponse{}), std::nullopt);
  EXPECT_EQ(response_text(RawJsonText{"\"text\""}), std::nullopt);
  EXPECT_EQ(response_text(KuvResponse{}), std::nullopt);
}

TEST(DefaultRegistry, HoldsTheMockAndIsReplacedAsAWhole) {
  const RegistryEnvironment environment;
  EXPECT_EQ(build_default_registry().names(), std::vector<std::string>{"mock"});
  const ProviderRegistryHandle before = default_provider_registry();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(default_provider_registry(), before);
  const ProviderClientHandle mock = before->lookup(ProviderName::custom("mock"));
  ASSERT_NE(mock, nullptr);
  EXPECT_EQ(registry_answer(mock), "");  // the default mock only echoes

  refresh_default_provider_registry();
  const ProviderRegistryHandle after = default_provider_registry();
  EXPECT_NE(after, before);
  // The registry taken before keeps its clients.
  EXPECT_EQ(before->lookup(ProviderName::custom("mock")), mock);
  EXPECT_NE(after->lookup(ProviderName::custom("mock")), mock);
}

TEST(DefaultRegistry, ReadersNeverSeeAHalfBuiltRegistry) {
  const RegistryEnvironment environment;
  std::atomic<bool> stop = false;
  std::atomic<bool> incomplete = false;
  std::atomic<int> reads = 0;
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const ProviderRegistryHandle registry = default_provider_registry();
        if (registry == nullptr || registry->lookup(ProviderName::custom("mock")) == nullptr) incomplete = true;
        ++reads;
      }
    });
  }
  // Refresh while the readers read, not before they have started.
  while (reads.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 50; ++i) refresh_default_provider_registry();
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_FALSE(incomplete);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(default_provider_registry()->names(), std::vector<std::string>{"mock"});
}

}  // namespace
}  // namespace velk::drune
