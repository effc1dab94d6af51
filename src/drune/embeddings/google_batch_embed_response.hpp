#pragma once

// The reply of a Gemini batchEmbedContents call: one embedding per request,
// in the order of the reply.

#include <vector>

#include "base/record/record.hpp"

namespace velk::drune {

struct GoogleEmbedding {
  std::vector<float> values;
  friend bool operator==(const GoogleEmbedding&, const GoogleEmbedding&) = default;
};

struct GoogleBatchEmbedResponse {
  std::vector<GoogleEmbedding> embeddings;
  friend bool operator==(const GoogleBatchEmbedResponse&, const GoogleBatchEmbedResponse&) = default;
};

const record::RecordSpec& describe(record::Tag<GoogleEmbedding>);

const record::RecordSpec& describe(record::Tag<GoogleBatchEmbedResponse>);

}  // namespace velk::drune
