#include "spec/prompt/request_conversation.hpp"

#include <span>
#include <variant>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "spec/prompt/responses_input_items.hpp"

namespace velk::spec {
namespace {

template <class Record>
Json conversation_records(std::span<const Record> records) {
  Json array = Json::array();
  for (const Record& record : records) array.push_back(record::write_value(record));
  return array;
}

// The value `write` builds, or null when a record cannot be written.
template <class Write>
Json conversation_or_null(Write&& write) {
  try {
    return write();
  } catch (const WriteError&) {
    return Json();
  } catch (const json::ValueTooDeepError&) {
    return Json();
  }
}

Json conversation_chat_system(const drune::OpenAiChatRequest& chat) {
  Json array = Json::array();
  for (const drune::OpenAiChatMessage& message : chat.messages) {
    if (message.role == "system") array.push_back(record::write_value(message));
  }
  return array;
}

}  // namespace

Json request_messages_value(const drune::ProviderRequest& request) {
  return conversation_or_null([&]() -> Json {
    if (const auto* chat = std::get_if<drune::OpenAiChatRequest>(&request)) {
      return conversation_records<drune::OpenAiChatMessage>(chat->messages);
    }
    if (const auto* responses = std::get_if<drune::OpenAiResponsesRequest>(&request)) {
      return conversation_records(user_messages_from_input(responses->input).items());
    }
    if (const auto* anthropic = std::get_if<drune::AnthropicMessagesRequest>(&request)) {
      return conversation_records<drune::AnthropicMessage>(anthropic->messages);
    }
    if (const auto* gemini = std::get_if<drune::GoogleGenerateContentRequest>(&request)) {
      return conversation_records<drune::GoogleContent>(gemini->contents);
    }
    return Json::array();
  });
}

Json request_system_value(const drune::ProviderRequest& request) {
  return conversation_or_null([&]() -> Json {
    if (const auto* chat = std::get_if<drune::OpenAiChatRequest>(&request)) return conversation_chat_system(*chat);
    if (const auto* responses = std::get_if<drune::OpenAiResponsesRequest>(&request)) {
      return responses->instructions ? Json(*responses->instructions) : Json();
    }
    if (const auto* anthropic = std::get_if<drune::AnthropicMessagesRequest>(&request)) {
      return anthropic->system ? record::write_value(*anthropic->system) : Json();
    }
    if (const auto* gemini = std::get_if<drune::GoogleGenerateContentRequest>(&request)) {
      return gemini->system_instruction ? record::write_value(*gemini->system_instruction) : Json();
    }
    return Json();
  });
}

}  // namespace velk::spec
