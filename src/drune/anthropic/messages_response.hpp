#pragma once

// The reply of an Anthropic Messages call: the message with its content
// blocks, why generation stopped, and the token counts. The same records
// open a streamed reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "drune/anthropic/content_blocks.hpp"

namespace velk::drune {

// A closed list: a reason outside it fails the reply. Read from a buffered
// value (inside a stream event) a reason may also be given by its position.
enum class AnthropicStopReason { EndTurn, MaxTokens, StopSequence, ToolUse, PauseTurn, Refusal };

// The two cache counts are 0 when absent and always written.
struct AnthropicUsage {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_creation_input_tokens = 0;
  std::uint64_t cache_read_input_tokens = 0;
  friend bool operator==(const AnthropicUsage&, const AnthropicUsage&) = default;
};

struct AnthropicMessagesResponse {
  std::string id;
  std::string kind;  // "type" on the wire; any text
  std::string role;  // any text
  std::string model;
  std::vector<AnthropicContentBlock> content;
  std::optional<AnthropicStopReason> stop_reason;
  std::optional<std::string> stop_sequence;
  AnthropicUsage usage;
  friend bool operator==(const AnthropicMessagesResponse&, const AnthropicMessagesResponse&) = default;
};

const record::Enumeration<AnthropicStopReason>& describe(record::Tag<AnthropicStopReason>);
const record::RecordSpec& describe(record::Tag<AnthropicUsage>);
const record::RecordSpec& describe(record::Tag<AnthropicMessagesResponse>);

}  // namespace velk::drune
