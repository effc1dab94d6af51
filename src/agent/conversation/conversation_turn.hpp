#pragma once

// The turns of an agent run: the system prompt, the user's input, each
// answer of the model in its provider's own message format, and one result
// per tool call. Their JSON form is an object tagged by "type" (written
// first) with the kind's members, or an array of the kind name and the
// members in order:
//   {"type": "system", "content": "..."}
//   {"type": "user", "content": "..."}
//   {"type": "assistant", "message": <the provider-native message>}
//   {"type": "tool_result", "call_id": "...", "ok": true, "content": <any value>}
// A conversation is {"turns": [...]} (or [[...]]).

#include <string>
#include <variant>
#include <vector>

#include "agent/conversation/role.hpp"
#include "base/record/content.hpp"
#include "base/record/declare.hpp"
#include "base/value/json.hpp"
#include "drune/envelope/provider_native_message.hpp"

namespace velk::agent {

struct SystemTurn {
  std::string content;
  friend bool operator==(const SystemTurn&, const SystemTurn&) = default;
};

struct UserTurn {
  std::string content;
  friend bool operator==(const UserTurn&, const UserTurn&) = default;
};

struct AssistantTurn {
  drune::ProviderNativeMessage message;
  friend bool operator==(const AssistantTurn&, const AssistantTurn&) = default;
};

// What the loop reported back to the model for one tool call: the tool's
// output, or the failure record of a failed call.
struct ToolResultTurn {
  // The provider's id of the call (Gemini: the function name).
  std::string call_id;
  bool ok = false;
  Json content;
  friend bool operator==(const ToolResultTurn&, const ToolResultTurn&) = default;
};

struct ConversationTurn : std::variant<SystemTurn, UserTurn, AssistantTurn, ToolResultTurn> {
  using variant::variant;
};

struct Conversation {
  std::vector<ConversationTurn> turns;
  friend bool operator==(const Conversation&, const Conversation&) = default;
};

// The role of a turn; a tool result is a Tool turn.
Role conversation_turn_role(const ConversationTurn& turn);

// Writing fails only where a message cannot be written
// (json::ValueTooDeepError for one nested too deep).
Json conversation_turn_to_json_value(const ConversationTurn& turn);
Json conversation_to_json_value(const Conversation& conversation);

// Failures are ReadError with the reader's messages ("missing field `type`",
// "unknown variant `System`, expected one of ...", "invalid type: ...,
// expected internally tagged enum ConversationTurn", ...). An assistant
// message is never refused: a value no provider form reads is kept as its
// JSON text.
ConversationTurn conversation_turn_from_json_value(const Json& value);
Conversation conversation_from_json_value(const Json& value);

const record::RecordSpec& describe(record::Tag<SystemTurn>);
const record::RecordSpec& describe(record::Tag<UserTurn>);
const record::RecordSpec& describe(record::Tag<AssistantTurn>);
const record::RecordSpec& describe(record::Tag<ToolResultTurn>);
const record::UnionSpec& describe(record::Tag<ConversationTurn>);
const record::RecordSpec& describe(record::Tag<Conversation>);

}  // namespace velk::agent
