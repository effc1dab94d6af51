#include "drune/embeddings/vertex_predict_response.hpp"

#include "drune/embeddings/embedding_values.hpp"

namespace velk::drune {

const record::RecordSpec& describe(record::Tag<VertexEmbeddingPayload>) {
  using namespace record;
  static const RecordSpec spec("VertexEmbeddingPayload", Unknown::Ignore,
                               {required<&VertexEmbeddingPayload::values, EmbeddingValuesCodec>("values"),
                                written_as_null(optional<&VertexEmbeddingPayload::statistics>("statistics"))});
  return spec;
}

const record::RecordSpec& describe(record::Tag<VertexPrediction>) {
  using namespace record;
  static const RecordSpec spec("VertexPrediction", Unknown::Ignore,
                               {required<&VertexPrediction::embeddings>("embeddings")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<VertexPredictResponse>) {
  using namespace record;
  static const RecordSpec spec("VertexPredictResponse", Unknown::Ignore,
                               {required<&VertexPredictResponse::predictions>("predictions"),
                                written_as_null(optional<&VertexPredictResponse::metadata>("metadata"))});
  return spec;
}

}  // namespace velk::drune
