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
inline const record::RecordSpec& describe(record::Tag<VertexEmbedInstance>) {
  using namespace record;
  static const RecordSpec spec("VertexEmbedInstance", Unknown::Refuse,
                               {
                                   required<&VertexEmbedInstance::content>("content"),
                                   leave_off(optional<&VertexEmbedInstance::task_type>("task_type")),
                                   leave_off(optional<&VertexEmbedInstance::title>("title")),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<VertexEmbedParameters>) {
  using namespace record;
  static const RecordSpec spec(
      "VertexEmbedParameters", Unknown::Ignore,
      {
          optional<&VertexEmbedParameters::auto_truncate>("auto_truncate"),
          optional<&VertexEmbedParameters::output_dimensionality>("output_dimensionality"),
      });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<VertexPredictRequest>) {
  using namespace record;
  static const RecordSpec spec("VertexPredictRequest", Unknown::Refuse,
                               {
                                   required<&VertexPredictRequest::instances>("instances"),
                                   optional<&VertexPredictRequest::parameters>("parameters"),
                               });
  return spec;
}

// The pieces of the body read from JSON values; null parameters are absent.
std::vector<VertexEmbedInstance> vertex_embed_instances_from_json_value(const Json& value);
std::optional<VertexEmbedParameters> vertex_embed_parameters_from_json_value(const Json& value);

}  // namespace velk::drune
