#include "spec/prompt/responses_input_items.hpp"

#include <string>

namespace velk::spec {

namespace {

// One message of role "user" whose content is one input_text part.
std::vector<drune::OpenAiResponseItem> user_message_items(std::string text) {
  std::vector<drune::OpenAiResponseItem> items;
  items.emplace_back(drune::OpenAiMessageItem{"user", {drune::OpenAiInputTextPart{std::move(text)}}});
  return items;
}

}  // namespace

InputItems user_messages_from_input(const drune::OpenAiResponsesInput& input) {
  if (const auto* text = std::get_if<std::string>(&input)) return InputItems::made_list(user_message_items(*text));
  return InputItems::shared_list(std::get<std::vector<drune::OpenAiResponseItem>>(input));
}

std::vector<drune::OpenAiResponseItem>& ensure_input_items(drune::OpenAiResponsesInput& input) {
  if (auto* text = std::get_if<std::string>(&input)) input = user_message_items(std::move(*text));
  return std::get<std::vector<drune::OpenAiResponseItem>>(input);
}

}  // namespace velk::spec
