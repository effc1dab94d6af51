#pragma once

// The reply of a Gemini or Vertex AI generateContent call, and each chunk of
// a streamed reply: candidates with their content, finish reason and safety
// ratings, and the token counts. Members are read under their snake_case
// names and their camelCase names alike, and written in snake_case. The reply
// itself and a candidate's content refuse members they do not name; the
// other records skip them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/google/content.hpp"

namespace velk::drune {

// A closed list: any other name fails the reply.
enum class GoogleFinishReason {
  Stop,
  MaxTokens,
  Safety,
  Recitation,
  Language,
  Other,
  Blocklist,
  ProhibitedContent,
  Spii,
  MalformedFunctionCall,
  FinishReasonUnspecified,
};

// The content of a candidate; unlike a request's content, both members may
// be missing.
struct GoogleAnswerContent {
  std::optional<std::string> role;
  std::vector<GooglePart> parts;
  friend bool operator==(const GoogleAnswerContent&, const GoogleAnswerContent&) = default;
};

struct GoogleSafetyRating {
  std::string category;     // any text
  std::string probability;  // any text
  std::optional<bool> blocked;
  friend bool operator==(const GoogleSafetyRating&, const GoogleSafetyRating&) = default;
};

struct GoogleCandidate {
  GoogleAnswerContent content;
  std::optional<GoogleFinishReason> finish_reason;
  std::optional<std::uint32_t> index;
  std::vector<GoogleSafetyRating> safety_ratings;
  std::optional<Json> citation_metadata;   // held as read
  std::optional<Json> grounding_metadata;  // held as read
  std::optional<double> avg_logprobs;
  friend bool operator==(const GoogleCandidate&, const GoogleCandidate&) = default;
};

// Counts that are absent read as 0.
struct GoogleUsageMetadata {
  std::uint64_t prompt_token_count = 0;
  std::uint64_t candidates_token_count = 0;
  std::uint64_t total_token_count = 0;
  std::uint64_t cached_content_token_count = 0;
  std::uint64_t thoughts_token_count = 0;
  friend bool operator==(const GoogleUsageMetadata&, const GoogleUsageMetadata&) = default;
};

struct GoogleGenerateContentResponse {
  std::vector<GoogleCandidate> candidates;
  std::optional<GoogleUsageMetadata> usage_metadata;
  std::optional<std::string> model_version;
  std::optional<Json> prompt_feedback;  // held as read
  std::optional<std::string> response_id;
  std::optional<std::string> create_time;  // held as read, not parsed
  friend bool operator==(const GoogleGenerateContentResponse&, const GoogleGenerateContentResponse&) = default;
};

const record::Enumeration<GoogleFinishReason>& describe(record::Tag<GoogleFinishReason>);
const record::RecordSpec& describe(record::Tag<GoogleAnswerContent>);
const record::RecordSpec& describe(record::Tag<GoogleSafetyRating>);
const record::RecordSpec& describe(record::Tag<GoogleCandidate>);
const record::RecordSpec& describe(record::Tag<GoogleUsageMetadata>);
const record::RecordSpec& describe(record::Tag<GoogleGenerateContentResponse>);

// Reads one reply, or one line of a streamed reply, from its text.
GoogleGenerateContentResponse read_gemini_response(std::string_view text);

}  // namespace velk::drune
