#pragma once

// The model's reply as an assistant turn of a conversation keeps it: in the
// provider's own dialect (an OpenAI chat message, an Anthropic message, a
// Google content, a list of Responses items), or as the JSON text of a
// value that none of them reads.

#include <type_traits>
#include <variant>
#include <vector>

#include "base/value/json.hpp"
#include "drune/anthropic/messages_request.hpp"
#include "drune/envelope/raw_json_text.hpp"
#include "drune/google/content.hpp"
#include "drune/openai/chat_message.hpp"
#include "drune/openai/responses_items.hpp"

namespace velk::drune {

struct ProviderNativeMessage
    : std::variant<OpenAiChatMessage, AnthropicMessage, GoogleContent, std::vector<OpenAiResponseItem>, RawJsonText> {
  using variant::variant;
  ProviderNativeMessage() noexcept(std::is_nothrow_default_constructible_v<variant>);
  ProviderNativeMessage(const ProviderNativeMessage& other);
  ProviderNativeMessage(ProviderNativeMessage&& other) noexcept(std::is_nothrow_move_constructible_v<variant>);
  ProviderNativeMessage& operator=(const ProviderNativeMessage& other);
  ProviderNativeMessage& operator=(ProviderNativeMessage&& other) noexcept(std::is_nothrow_move_assignable_v<variant>);
  ~ProviderNativeMessage();
  friend bool operator==(const ProviderNativeMessage&, const ProviderNativeMessage&);
};

// Reads a turn's message: a list of Responses items (only from an array),
// then an Anthropic message, a Google content and an OpenAI chat message;
// the first that reads wins. A value none of them reads is kept as its
// compact text, so no reading failure is reported.
ProviderNativeMessage read_provider_native_message(const Json& value);

// The message as a JSON value, written by the records' own declarations
// (members in declared order, absent optionals left out except those the
// records write as null); the raw form gives the value its text holds.
// A number that is not finite is written as null.
Json write_provider_native_message(const ProviderNativeMessage& message);

// A fresh copy of `value`: each number keeps its kind, a number that is not
// finite becomes null, members keep their order. Throws
// json::ValueTooDeepError for a value nested deeper than json::kMaxValueDepth.
Json json_value_reserialize(const Json& value);

}  // namespace velk::drune
