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

inline const record::RecordSpec& describe(record::Tag<GoogleEmbedding>) {
  using namespace record;
  static const RecordSpec spec("GoogleEmbedding", Unknown::Ignore, {required<&GoogleEmbedding::values>("values")});
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleBatchEmbedResponse>) {
  using namespace record;
  static const RecordSpec spec("GoogleBatchEmbedResponse", Unknown::Ignore,
                               {required<&GoogleBatchEmbedResponse::embeddings>("embeddings")});
  return spec;
}

}  // namespace velk::drune
