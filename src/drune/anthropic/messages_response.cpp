#include "drune/anthropic/messages_response.hpp"

namespace velk::drune {

using namespace velk::record;

const Enumeration<AnthropicStopReason>& describe(Tag<AnthropicStopReason>) {
  using R = AnthropicStopReason;
  static const Enumeration<R> spec("AnthropicStopReason",
                                   {{R::EndTurn, "end_turn"},
                                    {R::MaxTokens, "max_tokens"},
                                    {R::StopSequence, "stop_sequence"},
                                    {R::ToolUse, "tool_use"},
                                    {R::PauseTurn, "pause_turn"},
                                    {R::Refusal, "refusal"}},
                                   Positions::FromBuffered);
  return spec;
}

const RecordSpec& describe(Tag<AnthropicUsage>) {
  using U = AnthropicUsage;
  static const RecordSpec spec(
      "AnthropicUsage", Unknown::Ignore,
      {required<&U::input_tokens>("input_tokens"), required<&U::output_tokens>("output_tokens"),
       defaulted<&U::cache_creation_input_tokens>("cache_creation_input_tokens"),
       defaulted<&U::cache_read_input_tokens>("cache_read_input_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicMessagesResponse>) {
  using R = AnthropicMessagesResponse;
  static const RecordSpec spec(
      "AnthropicMessagesResponse", Unknown::Ignore, LeaveOff::Nothing,
      {required<&R::id>("id"), required<&R::kind>("type"), required<&R::role>("role"), required<&R::model>("model"),
       required<&R::content>("content"), written_as_null(optional<&R::stop_reason>("stop_reason")),
       written_as_null(optional<&R::stop_sequence>("stop_sequence")), required<&R::usage>("usage")});
  return spec;
}

}  // namespace velk::drune
