#include "drune/anthropic/messages_request.hpp"

namespace velk::drune {

using namespace record;

const RecordSpec& describe(Tag<AnthropicMessage>) {
  static const RecordSpec spec("AnthropicMessage", Unknown::Refuse,
                               {
                                   required<&AnthropicMessage::role>("role"),
                                   required<&AnthropicMessage::content>("content"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicSystemTextBlock>) {
  static const RecordSpec spec("AnthropicSystemTextBlock", Unknown::Refuse,
                               {
                                   required<&AnthropicSystemTextBlock::text>("text"),
                                   optional<&AnthropicSystemTextBlock::cache_control>("cache_control"),
                               });
  return spec;
}

const UnionSpec& describe(Tag<AnthropicSystemBlock>) {
  static const UnionSpec spec = UnionDecl<AnthropicSystemBlock>::internally_tagged("AnthropicSystemBlock", "type")
                                    .struct_variant<AnthropicSystemTextBlock>("text", "Text");
  return spec;
}

const UnionSpec& describe(Tag<AnthropicSystem>) {
  static const UnionSpec spec = UnionDecl<AnthropicSystem>::untagged("AnthropicSystem")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<AnthropicSystemBlock>>("Blocks");
  return spec;
}

const RecordSpec& describe(Tag<AnthropicTool>) {
  using T = AnthropicTool;
  // "description" stands before the required schema, so a positional tool
  // needs an element for it; the members after the schema may be left off.
  static const RecordSpec spec("AnthropicTool", Unknown::Refuse,
                               {
                                   required<&T::name>("name"),
                                   needs_element(optional<&T::description>("description")),
                                   required<&T::input_schema>("input_schema"),
                                   optional<&T::cache_control>("cache_control"),
                                   optional<&T::kind>("type"),
                                   optional<&T::display_width_px>("display_width_px"),
                                   optional<&T::display_height_px>("display_height_px"),
                                   optional<&T::display_number>("display_number"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicJsonSchemaFormat>) {
  static const RecordSpec spec("AnthropicJsonSchemaFormat", Unknown::Ignore,
                               {required<&AnthropicJsonSchemaFormat::schema>("schema")});
  return spec;
}

const UnionSpec& describe(Tag<AnthropicOutputFormat>) {
  static const UnionSpec spec = UnionDecl<AnthropicOutputFormat>::internally_tagged("AnthropicOutputFormat", "type")
                                    .struct_variant<AnthropicJsonSchemaFormat>("json_schema", "JsonSchema");
  return spec;
}

const RecordSpec& describe(Tag<AnthropicOutputConfig>) {
  static const RecordSpec spec("AnthropicOutputConfig", Unknown::Ignore,
                               {required<&AnthropicOutputConfig::format>("format")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicThinkingConfig>) {
  static const RecordSpec spec("AnthropicThinkingConfig", Unknown::Refuse,
                               {
                                   required<&AnthropicThinkingConfig::kind>("type"),
                                   optional<&AnthropicThinkingConfig::budget_tokens>("budget_tokens"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicMessagesSettings>) {
  using S = AnthropicMessagesSettings;
  static const RecordSpec spec("AnthropicMessagesSettings", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&S::max_tokens>("max_tokens"),
                                   optional<&S::temperature>("temperature"),
                                   optional<&S::top_p>("top_p"),
                                   optional<&S::top_k>("top_k"),
                                   optional<&S::stop_sequences>("stop_sequences"),
                                   optional<&S::metadata, OptionalCodec<JsonObjectCodec>>("metadata"),
                                   optional<&S::thinking>("thinking"),
                                   catch_all<&S::extra>(),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicMessagesRequest>) {
  using R = AnthropicMessagesRequest;
  static const RecordSpec spec("AnthropicMessagesRequest", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&R::model>("model"),
                                   required<&R::messages>("messages"),
                                   optional<&R::system>("system"),
                                   optional<&R::stream>("stream"),
                                   optional<&R::tools>("tools"),
                                   optional<&R::tool_choice>("tool_choice"),
                                   optional<&R::output_config>("output_config"),
                                   flattened<&R::settings>(),
                               });
  return spec;
}

AnthropicMessagesRequest read_anthropic_messages_request_value(const Json& value) {
  return read_from_value<AnthropicMessagesRequest>(value);
}

AnthropicMessage read_anthropic_message_value(const Json& value) { return read_from_value<AnthropicMessage>(value); }

Json write_anthropic_messages_request_value(const AnthropicMessagesRequest& request) { return write_value(request); }

void write_anthropic_messages_request_text(const AnthropicMessagesRequest& request, std::string& out) {
  TextSink sink(out, TextSink::Layout::Compact);
  Codec<AnthropicMessagesRequest>::write(sink, request);
}

}  // namespace velk::drune
