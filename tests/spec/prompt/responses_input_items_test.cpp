#include "spec/prompt/responses_input_items.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drune/envelope/provider_request.hpp"

namespace velk::spec {
namespace {

drune::OpenAiResponsesRequest input_items_test_request(const char* input) {
  const Json envelope = {{"provider", "open_ai_responses"}, {"body", {{"model", "m"}, {"input", Json::parse(input)}}}};
  return std::get<drune::OpenAiResponsesRequest>(drune::provider_request_from_json_value(envelope));
}

const drune::OpenAiMessageItem& input_items_test_message(const drune::OpenAiResponseItem& item) {
  return std::get<drune::OpenAiMessageItem>(item);
}

TEST(ResponsesInputItems, TextInputStandsForOneUserMessage) {
  drune::OpenAiResponsesRequest request = input_items_test_request(R"("Hello")");
  const InputItems items = user_messages_from_input(request.input);
  EXPECT_FALSE(items.shared());
  ASSERT_EQ(items.items().size(), 1U);
  const drune::OpenAiMessageItem& message = input_items_test_message(items.items()[0]);
  EXPECT_EQ(message.role, "user");
  ASSERT_EQ(message.content.size(), 1U);
  EXPECT_EQ(std::get<drune::OpenAiInputTextPart>(message.content[0]).text, "Hello");
  // Reading leaves the input a text.
  EXPECT_EQ(std::get<std::string>(request.input), "Hello");

  std::vector<drune::OpenAiResponseItem>& list = ensure_input_items(request.input);
  EXPECT_EQ(&list, &std::get<std::vector<drune::OpenAiResponseItem>>(request.input));
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(input_items_test_message(list[0]), message);
  list.push_back(list[0]);
  EXPECT_EQ(std::get<std::vector<drune::OpenAiResponseItem>>(request.input).size(), 2U);
}

TEST(ResponsesInputItems, ListInputIsSharedAndKept) {
  drune::OpenAiResponsesRequest request = input_items_test_request(
      R"([{"type": "message", "role": "assistant", "content": [{"type": "output_text", "text": "Hi"}]},
          {"type": "function_call_output", "call_id": "c1", "output": "42"}])");
  const auto& stored = std::get<std::vector<drune::OpenAiResponseItem>>(request.input);
  const InputItems items = user_messages_from_input(request.input);
  EXPECT_TRUE(items.shared());
  EXPECT_EQ(items.items().data(), stored.data());
  EXPECT_EQ(items.items().size(), 2U);
  EXPECT_EQ(&ensure_input_items(request.input), &stored);
  EXPECT_EQ(stored.size(), 2U);

  drune::OpenAiResponsesRequest empty = input_items_test_request("[]");
  EXPECT_TRUE(user_messages_from_input(empty.input).items().empty());
  EXPECT_TRUE(ensure_input_items(empty.input).empty());
}

}  // namespace
}  // namespace velk::spec
