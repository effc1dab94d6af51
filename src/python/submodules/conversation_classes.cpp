// The Python classes `Conversation` and `ConversationTurn` of velk.agent:
// read-only views of the turns of a run, each object owning its own copy.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json/value_depth.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/agent_values.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

using agent::Conversation;
using agent::ConversationTurn;

constexpr std::string_view kConversationDoc =
    "Python read-only view of one [`Conversation`] snapshot.\n"
    "\n"
    "A separate wrapper around the native conversation, so that the native record stays a plain\n"
    "serialisable value; every read hands out fresh copies of its turns.";

constexpr std::string_view kConversationTurnDoc =
    "Python projection of one [`ConversationTurn`].\n"
    "\n"
    "The native turn is a tagged union whose assistant and tool payloads are provider-native JSON,\n"
    "so it is exposed through explicit properties rather than as one class per kind.";

std::vector<ConversationTurn> conversation_turns(const Conversation& conversation) { return conversation.turns; }

std::size_t conversation_length(const Conversation& conversation) { return conversation.turns.size(); }

Ref conversation_turn_role_object(const ConversationTurn& turn) {
  return role_object(agent::conversation_turn_role(turn));
}

std::optional<std::string> conversation_turn_content(const ConversationTurn& turn) {
  if (const auto* system = std::get_if<agent::SystemTurn>(&turn)) return system->content;
  if (const auto* user = std::get_if<agent::UserTurn>(&turn)) return user->content;
  return std::nullopt;
}

std::optional<std::string> conversation_turn_call_id(const ConversationTurn& turn) {
  if (const auto* result = std::get_if<agent::ToolResultTurn>(&turn)) return result->call_id;
  return std::nullopt;
}

Ref conversation_turn_to_dict(const ConversationTurn& turn) {
  Json written;
  try {
    written = agent::conversation_turn_to_json_value(turn);
  } catch (const json::ValueTooDeepError& failure) {
    throw agent_python_json_error(failure.what());
  }
  try {
    return json_value_into_python(written);
  } catch (const PythonError& failure) {
    throw velk_error_from_python(failure);
  }
}

}  // namespace

template <>
const ClassSpec& class_spec<Conversation>() {
  static const ClassSpec spec = ClassBuilder<Conversation>("Conversation", "velk.agent", std::string(kConversationDoc))
                                    .getter<&conversation_turns>("turns", "Turns in insertion order.")
                                    .len<&conversation_length>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ConversationTurn>() {
  static const ClassSpec spec =
      ClassBuilder<ConversationTurn>("ConversationTurn", "velk.agent", std::string(kConversationTurnDoc))
          .getter<&conversation_turn_role_object, "velk.session.Role">("role", "Role that produced the turn.")
          .getter<&conversation_turn_content>("content",
                                              "Text content of a system or user turn; `None` for assistant and tool\n"
                                              "turns, whose payloads are provider-native.")
          .getter<&conversation_turn_call_id>("call_id", "Provider tool call id of a tool result turn.")
          .method<"to_dict() -> JsonObject", &conversation_turn_to_dict>(
              "Return the turn as its JSON-compatible wire mapping.\n\n"
              "# Errors\nRaises `VelkError` when the turn cannot be converted to Python values.")
          .build();
  return spec;
}

void add_conversation_classes(PyObject* agent) {
  add_class<Conversation>(agent);
  add_class<ConversationTurn>(agent);
}

}  // namespace velk::python
