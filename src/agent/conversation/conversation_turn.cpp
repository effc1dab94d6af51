#include "agent/conversation/conversation_turn.hpp"

#include "base/record/record.hpp"

namespace velk::agent {
namespace {

// An assistant turn's message: whichever provider form reads the value,
// else its JSON text; written back as its provider form writes it.
struct HistoryMessageCodec {
  static drune::ProviderNativeMessage read(record::Source& source) {
    return drune::read_provider_native_message(record::read_json_value(source));
  }
  static void write(record::Sink& sink, const drune::ProviderNativeMessage& message) {
    sink.json(drune::write_provider_native_message(message));
  }
};

}  // namespace

const record::RecordSpec& describe(record::Tag<SystemTurn>) {
  using namespace velk::record;
  static const RecordSpec spec("SystemTurn", Unknown::Ignore, {required<&SystemTurn::content>("content")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<UserTurn>) {
  using namespace velk::record;
  static const RecordSpec spec("UserTurn", Unknown::Ignore, {required<&UserTurn::content>("content")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<AssistantTurn>) {
  using namespace velk::record;
  static const RecordSpec spec("AssistantTurn", Unknown::Ignore,
                               {required<&AssistantTurn::message, HistoryMessageCodec>("message")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ToolResultTurn>) {
  using namespace velk::record;
  static const RecordSpec spec("ToolResultTurn", Unknown::Ignore,
                               {
                                   required<&ToolResultTurn::call_id>("call_id"),
                                   required<&ToolResultTurn::ok>("ok"),
                                   required<&ToolResultTurn::content>("content"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<ConversationTurn>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<ConversationTurn>::internally_tagged("ConversationTurn", "type")
                                    .struct_variant<SystemTurn>("system", "System")
                                    .struct_variant<UserTurn>("user", "User")
                                    .struct_variant<AssistantTurn>("assistant", "Assistant")
                                    .struct_variant<ToolResultTurn>("tool_result", "ToolResult");
  return spec;
}

const record::RecordSpec& describe(record::Tag<Conversation>) {
  using namespace velk::record;
  static const RecordSpec spec("Conversation", Unknown::Ignore, {required<&Conversation::turns>("turns")});
  return spec;
}

Role conversation_turn_role(const ConversationTurn& turn) {
  // The kinds are declared in the order of the roles.
  return static_cast<Role>(turn.index());
}

Json conversation_turn_to_json_value(const ConversationTurn& turn) { return record::write_value(turn); }

Json conversation_to_json_value(const Conversation& conversation) { return record::write_value(conversation); }

ConversationTurn conversation_turn_from_json_value(const Json& value) {
  return record::read_from_value<ConversationTurn>(value);
}

Conversation conversation_from_json_value(const Json& value) { return record::read_from_value<Conversation>(value); }

}  // namespace velk::agent
