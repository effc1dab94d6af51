#include "base/record/record.hpp"
#include "drune/embeddings/google_batch_embed_request.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "drune/embeddings/vertex_predict_request.hpp"

namespace velk::drune {

OpenAiEmbeddingsInput openai_embeddings_input_from_json_value(const Json& value) {
  return record::read_from_value<OpenAiEmbeddingsInput>(value);
}

std::vector<GoogleEmbedRequest> google_embed_requests_from_json_value(const Json& value) {
  return record::read_from_value<std::vector<GoogleEmbedRequest>>(value);
}

GoogleEmbedContent google_embed_content_from_json_value(const Json& value) {
  return record::read_from_value<GoogleEmbedContent>(value);
}

std::vector<GoogleEmbedPart> google_embed_parts_from_json_value(const Json& value) {
  return record::read_from_value<std::vector<GoogleEmbedPart>>(value);
}

std::vector<VertexEmbedInstance> vertex_embed_instances_from_json_value(const Json& value) {
  return record::read_from_value<std::vector<VertexEmbedInstance>>(value);
}

std::optional<VertexEmbedParameters> vertex_embed_parameters_from_json_value(const Json& value) {
  return record::read_from_value<std::optional<VertexEmbedParameters>>(value);
}

}  // namespace velk::drune
