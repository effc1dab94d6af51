#include "drune/openai/chat_stream.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiToolFunctionCallDelta>) {
  using D = OpenAiToolFunctionCallDelta;
  static const RecordSpec spec("OpenAiToolFunctionCallDelta", Unknown::Refuse,
                               {optional<&D::name>("name"), optional<&D::arguments>("arguments")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiToolCallDelta>) {
  using D = OpenAiToolCallDelta;
  static const RecordSpec spec("OpenAiToolCallDelta", Unknown::Refuse,
                               {optional<&D::index>("index"), optional<&D::id>("id"), optional<&D::kind>("type"),
                                optional<&D::function>("function")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatChoiceDelta>) {
  using D = OpenAiChatChoiceDelta;
  static const RecordSpec spec("OpenAiChatChoiceDelta", Unknown::Ignore,
                               {optional<&D::role>("role"), optional<&D::content>("content"),
                                optional<&D::tool_calls>("tool_calls"), optional<&D::refusal>("refusal")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatStreamChoice>) {
  using C = OpenAiChatStreamChoice;
  static const RecordSpec spec("OpenAiChatStreamChoice", Unknown::Ignore,
                               {required<&C::index>("index"), required<&C::delta>("delta"),
                                optional<&C::finish_reason>("finish_reason"), optional<&C::logprobs>("logprobs")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatStreamChunk>) {
  using C = OpenAiChatStreamChunk;
  static const RecordSpec spec(
      "OpenAiChatStreamChunk", Unknown::Ignore,
      {required<&C::id>("id"), required<&C::object>("object"), required<&C::created>("created"),
       required<&C::model>("model"), required<&C::choices>("choices"), optional<&C::usage>("usage")});
  return spec;
}

}  // namespace velk::drune
