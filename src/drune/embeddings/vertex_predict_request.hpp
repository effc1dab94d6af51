#pragma once

// The native body of a Vertex predict call for embeddings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"

namespace velk::drune {

struct VertexEmbedInstance {
  std::string content;
  std::optional<std::string> task_type;  // free text
  std::optional<std::string> title;
  friend bool operator==(const VertexEmbedInstance&, const VertexEmbedInstance&) = default;
};

struct VertexEmbedParameters {
  std::optional<bool> auto_truncate;
  std::optional<std::uint32_t> output_dimensionality;
  friend bool operator==(const VertexEmbedParameters&, const VertexEmbedParameters&) = default;
};

struct VertexPredictRequest {
  std::vector<VertexEmbedInstance> instances;
  std::optional<VertexEmbedParameters> parameters;
  friend bool operator==(const VertexPredictRequest&, const VertexPredictRequest&) = default;
};

// In array form an instance may end after its content or its task type.
const record::RecordSpec& describe(record::Tag<VertexEmbedInstance>);

const record::RecordSpec& describe(record::Tag<VertexEmbedParameters>);

const record::RecordSpec& describe(record::Tag<VertexPredictRequest>);

// The pieces of the body read from JSON values; null parameters are absent.
std::vector<VertexEmbedInstance> vertex_embed_instances_from_json_value(const Json& value);
std::optional<VertexEmbedParameters> vertex_embed_parameters_from_json_value(const Json& value);

}  // namespace velk::drune
