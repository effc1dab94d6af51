#include "drune/openai/chat_request.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiStreamOptions>) {
  static const RecordSpec spec("OpenAiStreamOptions", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {optional<&OpenAiStreamOptions::include_usage>("include_usage"),
                                optional<&OpenAiStreamOptions::include_obfuscation>("include_obfuscation")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatRequest>) {
  using R = OpenAiChatRequest;
  static const RecordSpec spec("OpenAiChatRequest", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {required<&R::model>("model"), required<&R::messages>("messages"),
                                optional<&R::response_format>("response_format"), optional<&R::stream>("stream"),
                                optional<&R::stream_options>("stream_options"), optional<&R::tools>("tools"),
                                optional<&R::tool_choice>("tool_choice"),
                                optional<&R::parallel_tool_calls>("parallel_tool_calls"), flattened<&R::settings>()});
  return spec;
}

OpenAiChatRequest read_openai_chat_request_value(const Json& value) {
  return read_from_value<OpenAiChatRequest>(value);
}

Json write_openai_chat_request_value(const OpenAiChatRequest& request) { return write_value(request); }

void write_openai_chat_request_text(const OpenAiChatRequest& request, std::string& out) {
  TextSink sink(out, TextSink::Layout::Compact);
  Codec<OpenAiChatRequest>::write(sink, request);
}

}  // namespace velk::drune
