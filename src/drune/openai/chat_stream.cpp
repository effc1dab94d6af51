#include "drune/openai/chat_stream.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiToolFunctionCallDelta>) {
  using D = OpenAiToolFunctionCallDelta;
  static const RecordSpec spec(
      "OpenAiToolFunctionCallDelta", Unknown::Refuse,
      {leave_off(optional<&D::name>("name")), leave_off(optional<&D::arguments>("arguments"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiToolCallDelta>) {
  using D = OpenAiToolCallDelta;
  static const RecordSpec spec("OpenAiToolCallDelta", Unknown::Refuse,
                               {leave_off(optional<&D::index>("index")), leave_off(optional<&D::id>("id")),
                                leave_off(optional<&D::kind>("type")), leave_off(optional<&D::function>("function"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatChoiceDelta>) {
  using D = OpenAiChatChoiceDelta;
  static const RecordSpec spec(
      "OpenAiChatChoiceDelta", Unknown::Ignore,
      {leave_off(optional<&D::role>("role")), leave_off(optional<&D::content>("content")),
       leave_off(optional<&D::tool_calls>("tool_calls")), leave_off(optional<&D::refusal>("refusal"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatStreamChoice>) {
  using C = OpenAiChatStreamChoice;
  static const RecordSpec spec(
      "OpenAiChatStreamChoice", Unknown::Ignore,
      {required<&C::index>("index"), required<&C::delta>("delta"),
       leave_off(optional<&C::finish_reason>("finish_reason")), leave_off(optional<&C::logprobs>("logprobs"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatStreamChunk>) {
  using C = OpenAiChatStreamChunk;
  static const RecordSpec spec(
      "OpenAiChatStreamChunk", Unknown::Ignore,
      {required<&C::id>("id"), required<&C::object>("object"), required<&C::created>("created"),
       required<&C::model>("model"), required<&C::choices>("choices"), leave_off(optional<&C::usage>("usage"))});
  return spec;
}

}  // namespace velk::drune
