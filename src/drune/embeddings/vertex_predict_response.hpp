#pragma once

// The reply of a Vertex AI predict call for text embeddings: one prediction
// per instance, each holding its embedding and, when sent, its statistics.

#include <optional>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::drune {

struct VertexEmbeddingPayload {
  std::vector<float> values;
  std::optional<Json> statistics;  // any JSON value but null, held as read
  friend bool operator==(const VertexEmbeddingPayload&, const VertexEmbeddingPayload&) = default;
};

struct VertexPrediction {
  VertexEmbeddingPayload embeddings;
  friend bool operator==(const VertexPrediction&, const VertexPrediction&) = default;
};

struct VertexPredictResponse {
  std::vector<VertexPrediction> predictions;
  std::optional<Json> metadata;  // any JSON value but null, held as read
  friend bool operator==(const VertexPredictResponse&, const VertexPredictResponse&) = default;
};

const record::RecordSpec& describe(record::Tag<VertexEmbeddingPayload>);

const record::RecordSpec& describe(record::Tag<VertexPrediction>);

const record::RecordSpec& describe(record::Tag<VertexPredictResponse>);

}  // namespace velk::drune
