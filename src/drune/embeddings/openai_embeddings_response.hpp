#pragma once

// The reply of an OpenAI embeddings call: one vector per input item and the
// token counts. Every member is required; the vectors keep the reply's order
// and their indexes are not compared with anything.

#include <cstdint>
#include <string>
#include <vector>

#include "base/record/record.hpp"

namespace velk::drune {

struct OpenAiEmbeddingVector {
  std::string object;
  std::uint32_t index = 0;
  // A list of numbers; the base64 text form is not read.
  std::vector<float> embedding;
  friend bool operator==(const OpenAiEmbeddingVector&, const OpenAiEmbeddingVector&) = default;
};

struct OpenAiEmbeddingUsage {
  std::uint64_t prompt_tokens = 0;
  std::uint64_t total_tokens = 0;
  friend bool operator==(const OpenAiEmbeddingUsage&, const OpenAiEmbeddingUsage&) = default;
};

struct OpenAiEmbeddingsResponse {
  std::string object;
  std::string model;
  std::vector<OpenAiEmbeddingVector> data;
  OpenAiEmbeddingUsage usage;
  friend bool operator==(const OpenAiEmbeddingsResponse&, const OpenAiEmbeddingsResponse&) = default;
};

const record::RecordSpec& describe(record::Tag<OpenAiEmbeddingVector>);

const record::RecordSpec& describe(record::Tag<OpenAiEmbeddingUsage>);

const record::RecordSpec& describe(record::Tag<OpenAiEmbeddingsResponse>);

}  // namespace velk::drune
