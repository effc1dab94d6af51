#pragma once

// The events of a streamed Anthropic Messages reply, one per "data:" line,
// tagged by "type". Every event is kept, "ping" and "error" included; an
// event of another type fails the stream.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/anthropic/content_blocks.hpp"
#include "drune/anthropic/messages_response.hpp"

namespace velk::drune {

// The piece of a content block that one event adds, tagged by "type".
struct AnthropicTextDelta {
  std::string text;
  friend bool operator==(const AnthropicTextDelta&, const AnthropicTextDelta&) = default;
};

struct AnthropicInputJsonDelta {
  std::string partial_json;  // a fragment of JSON text, never parsed
  friend bool operator==(const AnthropicInputJsonDelta&, const AnthropicInputJsonDelta&) = default;
};

struct AnthropicThinkingDelta {
  std::string thinking;
  friend bool operator==(const AnthropicThinkingDelta&, const AnthropicThinkingDelta&) = default;
};

struct AnthropicSignatureDelta {
  std::string signature;
  friend bool operator==(const AnthropicSignatureDelta&, const AnthropicSignatureDelta&) = default;
};

struct AnthropicDelta
    : std::variant<AnthropicTextDelta, AnthropicInputJsonDelta, AnthropicThinkingDelta, AnthropicSignatureDelta> {
  using variant::variant;
};

// The token counts of the closing "message_delta" event: the service counts
// the output there and often leaves the input out.
struct AnthropicMessageDeltaUsage {
  std::optional<std::uint64_t> input_tokens;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_input_tokens = 0;
  std::uint64_t cache_read_input_tokens = 0;
  friend bool operator==(const AnthropicMessageDeltaUsage&, const AnthropicMessageDeltaUsage&) = default;
};

// What the closing "message_delta" event says of the whole message.
struct AnthropicMessageDeltaFields {
  std::optional<AnthropicStopReason> stop_reason;
  std::optional<std::string> stop_sequence;
  friend bool operator==(const AnthropicMessageDeltaFields&, const AnthropicMessageDeltaFields&) = default;
};

struct AnthropicMessageStartEvent {
  AnthropicMessagesResponse message;
  friend bool operator==(const AnthropicMessageStartEvent&, const AnthropicMessageStartEvent&) = default;
};

struct AnthropicContentBlockStartEvent {
  std::uint32_t index = 0;
  AnthropicContentBlock content_block;
  friend bool operator==(const AnthropicContentBlockStartEvent&, const AnthropicContentBlockStartEvent&) = default;
};

struct AnthropicPingEvent {
  friend bool operator==(const AnthropicPingEvent&, const AnthropicPingEvent&) = default;
};

struct AnthropicContentBlockDeltaEvent {
  std::uint32_t index = 0;
  AnthropicDelta delta;
  friend bool operator==(const AnthropicContentBlockDeltaEvent&, const AnthropicContentBlockDeltaEvent&) = default;
};

struct AnthropicContentBlockStopEvent {
  std::uint32_t index = 0;
  friend bool operator==(const AnthropicContentBlockStopEvent&, const AnthropicContentBlockStopEvent&) = default;
};

struct AnthropicMessageDeltaEvent {
  AnthropicMessageDeltaFields delta;
  AnthropicMessageDeltaUsage usage;
  friend bool operator==(const AnthropicMessageDeltaEvent&, const AnthropicMessageDeltaEvent&) = default;
};

struct AnthropicMessageStopEvent {
  friend bool operator==(const AnthropicMessageStopEvent&, const AnthropicMessageStopEvent&) = default;
};

struct AnthropicErrorEvent {
  Json error;  // any JSON value, null included, not interpreted
  friend bool operator==(const AnthropicErrorEvent&, const AnthropicErrorEvent&) = default;
};

struct AnthropicStreamEvent
    : std::variant<AnthropicMessageStartEvent, AnthropicContentBlockStartEvent, AnthropicPingEvent,
                   AnthropicContentBlockDeltaEvent, AnthropicContentBlockStopEvent, AnthropicMessageDeltaEvent,
                   AnthropicMessageStopEvent, AnthropicErrorEvent> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<AnthropicTextDelta>);
const record::RecordSpec& describe(record::Tag<AnthropicInputJsonDelta>);
const record::RecordSpec& describe(record::Tag<AnthropicThinkingDelta>);
const record::RecordSpec& describe(record::Tag<AnthropicSignatureDelta>);
const record::UnionSpec& describe(record::Tag<AnthropicDelta>);
const record::RecordSpec& describe(record::Tag<AnthropicMessageDeltaUsage>);
const record::RecordSpec& describe(record::Tag<AnthropicMessageDeltaFields>);
const record::RecordSpec& describe(record::Tag<AnthropicMessageStartEvent>);
const record::RecordSpec& describe(record::Tag<AnthropicContentBlockStartEvent>);
const record::RecordSpec& describe(record::Tag<AnthropicContentBlockDeltaEvent>);
const record::RecordSpec& describe(record::Tag<AnthropicContentBlockStopEvent>);
const record::RecordSpec& describe(record::Tag<AnthropicMessageDeltaEvent>);
const record::RecordSpec& describe(record::Tag<AnthropicErrorEvent>);
const record::UnionSpec& describe(record::Tag<AnthropicStreamEvent>);

}  // namespace velk::drune
