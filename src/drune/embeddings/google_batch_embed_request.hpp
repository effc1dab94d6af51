#pragma once

// The native body of a Gemini batch-embed call: a list of embed requests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"

namespace velk::drune {

struct GoogleEmbedPart {
  std::string text;
  friend bool operator==(const GoogleEmbedPart&, const GoogleEmbedPart&) = default;
};

struct GoogleEmbedContent {
  std::vector<GoogleEmbedPart> parts;
  friend bool operator==(const GoogleEmbedContent&, const GoogleEmbedContent&) = default;
};

struct GoogleEmbedRequest {
  std::string model;
  GoogleEmbedContent content;
  std::optional<std::string> task_type;  // free text
  std::optional<std::string> title;
  std::optional<std::uint32_t> output_dimensionality;
  friend bool operator==(const GoogleEmbedRequest&, const GoogleEmbedRequest&) = default;
};

struct GoogleBatchEmbedRequest {
  std::vector<GoogleEmbedRequest> requests;
  friend bool operator==(const GoogleBatchEmbedRequest&, const GoogleBatchEmbedRequest&) = default;
};

const record::RecordSpec& describe(record::Tag<GoogleEmbedPart>);

const record::RecordSpec& describe(record::Tag<GoogleEmbedContent>);

const record::RecordSpec& describe(record::Tag<GoogleEmbedRequest>);

const record::RecordSpec& describe(record::Tag<GoogleBatchEmbedRequest>);

// The pieces of the body read from JSON values.
std::vector<GoogleEmbedRequest> google_embed_requests_from_json_value(const Json& value);
GoogleEmbedContent google_embed_content_from_json_value(const Json& value);
std::vector<GoogleEmbedPart> google_embed_parts_from_json_value(const Json& value);

}  // namespace velk::drune
