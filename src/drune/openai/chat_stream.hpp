#pragma once

// The chunks of a streamed OpenAI chat completion: each "data:" payload is
// one chunk, whose choices each carry the piece of the message that the
// event adds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "drune/openai/chat_response.hpp"

namespace velk::drune {

// The piece of a tool call's function that one chunk carries: the name
// comes with the call's first chunk, the arguments text in fragments.
struct OpenAiToolFunctionCallDelta {
  std::optional<std::string> name;
  std::optional<std::string> arguments;
  friend bool operator==(const OpenAiToolFunctionCallDelta&, const OpenAiToolFunctionCallDelta&) = default;
};

// The piece of a tool call that one chunk carries. `index` says which call
// of the message the piece belongs to; `id` and `type` come with the call's
// first chunk. Members outside these four are refused, as in a whole call.
struct OpenAiToolCallDelta {
  std::optional<std::uint32_t> index;
  std::optional<std::string> id;
  std::optional<std::string> kind;  // "type" on the wire
  std::optional<OpenAiToolFunctionCallDelta> function;
  friend bool operator==(const OpenAiToolCallDelta&, const OpenAiToolCallDelta&) = default;
};

// Every member may be missing; an empty text differs from a missing one.
struct OpenAiChatChoiceDelta {
  std::optional<std::string> role;
  std::optional<std::string> content;
  std::optional<std::vector<OpenAiToolCallDelta>> tool_calls;
  std::optional<std::string> refusal;
  friend bool operator==(const OpenAiChatChoiceDelta&, const OpenAiChatChoiceDelta&) = default;
};

struct OpenAiChatStreamChoice {
  std::uint32_t index = 0;
  OpenAiChatChoiceDelta delta;
  std::optional<std::string> finish_reason;
  std::optional<OpenAiChatLogprobs> logprobs;
  friend bool operator==(const OpenAiChatStreamChoice&, const OpenAiChatStreamChoice&) = default;
};

struct OpenAiChatStreamChunk {
  std::string id;
  std::string object;
  std::uint64_t created = 0;  // Unix seconds
  std::string model;
  std::vector<OpenAiChatStreamChoice> choices;
  std::optional<OpenAiUsage> usage;  // in the last chunk, when asked for
  friend bool operator==(const OpenAiChatStreamChunk&, const OpenAiChatStreamChunk&) = default;
};

const record::RecordSpec& describe(record::Tag<OpenAiToolFunctionCallDelta>);
const record::RecordSpec& describe(record::Tag<OpenAiToolCallDelta>);
const record::RecordSpec& describe(record::Tag<OpenAiChatChoiceDelta>);
const record::RecordSpec& describe(record::Tag<OpenAiChatStreamChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiChatStreamChunk>);

}  // namespace velk::drune
