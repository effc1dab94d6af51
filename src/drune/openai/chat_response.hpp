#pragma once

// The reply of an OpenAI chat completion: the envelope, its choices, the
// token counts and the per-token log probabilities. Nothing is checked beyond
// its JSON type: texts are held as sent, lists may be empty and counts are
// not compared with each other.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/openai/chat_message.hpp"

namespace velk::drune {

// Each entry is held as the JSON value it was, unexamined; a list sent as
// null (as live replies send the refusal's) reads as empty.
struct OpenAiChatLogprobs {
  std::vector<Json> content;
  std::vector<Json> refusal;
  friend bool operator==(const OpenAiChatLogprobs&, const OpenAiChatLogprobs&) = default;
};

struct OpenAiChatChoice {
  std::uint32_t index = 0;
  OpenAiChatMessage message;
  std::optional<std::string> finish_reason;
  std::optional<OpenAiChatLogprobs> logprobs;
  friend bool operator==(const OpenAiChatChoice&, const OpenAiChatChoice&) = default;
};

// Counts that are absent read as 0.
struct OpenAiPromptTokensDetails {
  std::uint64_t audio_tokens = 0;
  std::uint64_t cached_tokens = 0;
  friend bool operator==(const OpenAiPromptTokensDetails&, const OpenAiPromptTokensDetails&) = default;
};

struct OpenAiCompletionTokensDetails {
  std::uint64_t accepted_prediction_tokens = 0;
  std::uint64_t audio_tokens = 0;
  std::uint64_t reasoning_tokens = 0;
  std::uint64_t rejected_prediction_tokens = 0;
  friend bool operator==(const OpenAiCompletionTokensDetails&, const OpenAiCompletionTokensDetails&) = default;
};

struct OpenAiUsage {
  std::uint64_t prompt_tokens = 0;
  std::uint64_t completion_tokens = 0;
  std::uint64_t total_tokens = 0;
  std::optional<OpenAiPromptTokensDetails> prompt_tokens_details;
  std::optional<OpenAiCompletionTokensDetails> completion_tokens_details;
  friend bool operator==(const OpenAiUsage&, const OpenAiUsage&) = default;
};

struct OpenAiChatResponse {
  std::string id;
  std::string object;
  std::uint64_t created = 0;  // Unix seconds
  std::string model;
  std::vector<OpenAiChatChoice> choices;
  std::optional<OpenAiUsage> usage;
  std::optional<std::string> system_fingerprint;
  std::optional<std::string> service_tier;
  friend bool operator==(const OpenAiChatResponse&, const OpenAiChatResponse&) = default;
};

const record::RecordSpec& describe(record::Tag<OpenAiChatLogprobs>);
const record::RecordSpec& describe(record::Tag<OpenAiChatChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiPromptTokensDetails>);
const record::RecordSpec& describe(record::Tag<OpenAiCompletionTokensDetails>);
const record::RecordSpec& describe(record::Tag<OpenAiUsage>);
const record::RecordSpec& describe(record::Tag<OpenAiChatResponse>);

}  // namespace velk::drune
