#pragma once

// The reply of an OpenAI Responses call: the envelope with its output items
// and its token counts. Texts are held as sent; `status` is any text and the
// output list may be empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "drune/openai/responses_items.hpp"

namespace velk::drune {

struct OpenAiResponsesInputTokensDetails {
  std::uint64_t cached_tokens = 0;
  friend bool operator==(const OpenAiResponsesInputTokensDetails&, const OpenAiResponsesInputTokensDetails&) = default;
};

struct OpenAiResponsesOutputTokensDetails {
  std::uint64_t reasoning_tokens = 0;
  friend bool operator==(const OpenAiResponsesOutputTokensDetails&,
                         const OpenAiResponsesOutputTokensDetails&) = default;
};

struct OpenAiResponsesUsage {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t total_tokens = 0;
  std::optional<OpenAiResponsesInputTokensDetails> input_tokens_details;
  std::optional<OpenAiResponsesOutputTokensDetails> output_tokens_details;
  friend bool operator==(const OpenAiResponsesUsage&, const OpenAiResponsesUsage&) = default;
};

struct OpenAiResponsesResponse {
  std::string id;
  std::string object;
  std::string model;
  std::string status;
  std::uint64_t created_at = 0;
  std::vector<OpenAiResponseItem> output;
  std::optional<OpenAiResponsesUsage> usage;
  std::optional<std::string> previous_response_id;
  friend bool operator==(const OpenAiResponsesResponse&, const OpenAiResponsesResponse&) = default;
};

const record::RecordSpec& describe(record::Tag<OpenAiResponsesInputTokensDetails>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesOutputTokensDetails>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesUsage>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesResponse>);

}  // namespace velk::drune
