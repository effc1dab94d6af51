#include "drune/openai/chat_message.hpp"

namespace velk::drune {

using namespace velk::record;

const UnionSpec& describe(Tag<OpenAiMessageContent>) {
  static const UnionSpec spec = UnionDecl<OpenAiMessageContent>::untagged("OpenAiMessageContent")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<OpenAiContentPart>>("Parts");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiToolFunctionCall>) {
  static const RecordSpec spec(
      "OpenAiToolFunctionCall", Unknown::Refuse,
      {required<&OpenAiToolFunctionCall::name>("name"), required<&OpenAiToolFunctionCall::arguments>("arguments")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiToolCall>) {
  static const RecordSpec spec("OpenAiToolCall", Unknown::Refuse,
                               {required<&OpenAiToolCall::id>("id"), required<&OpenAiToolCall::kind>("type"),
                                required<&OpenAiToolCall::function>("function")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiUrlCitation>) {
  static const RecordSpec spec(
      "OpenAiUrlCitation", Unknown::Ignore,
      {required<&OpenAiUrlCitation::url>("url"), required<&OpenAiUrlCitation::title>("title"),
       required<&OpenAiUrlCitation::start_index>("start_index"), required<&OpenAiUrlCitation::end_index>("end_index")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiMessageAnnotation>) {
  static const RecordSpec spec("OpenAiMessageAnnotation", Unknown::Ignore,
                               {required<&OpenAiMessageAnnotation::kind>("type"),
                                required<&OpenAiMessageAnnotation::url_citation>("url_citation")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiMessageAudio>) {
  static const RecordSpec spec(
      "OpenAiMessageAudio", Unknown::Ignore,
      {required<&OpenAiMessageAudio::id>("id"), required<&OpenAiMessageAudio::expires_at>("expires_at"),
       required<&OpenAiMessageAudio::data>("data"), required<&OpenAiMessageAudio::transcript>("transcript")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatMessage>) {
  static const RecordSpec spec(
      "OpenAiChatMessage", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {required<&OpenAiChatMessage::role>("role"), optional<&OpenAiChatMessage::content>("content"),
       optional<&OpenAiChatMessage::name>("name"), optional<&OpenAiChatMessage::tool_calls>("tool_calls"),
       optional<&OpenAiChatMessage::tool_call_id>("tool_call_id"), optional<&OpenAiChatMessage::refusal>("refusal"),
       defaulted_unless_empty<&OpenAiChatMessage::annotations>("annotations"),
       optional<&OpenAiChatMessage::audio>("audio")});
  return spec;
}

OpenAiUrlCitation openai_url_citation_from_content(const Content& value) {
  return read_from_buffered<OpenAiUrlCitation>(value);
}

OpenAiToolFunctionCall openai_tool_function_call_from_content(const Content& value) {
  return read_from_buffered<OpenAiToolFunctionCall>(value);
}

}  // namespace velk::drune
