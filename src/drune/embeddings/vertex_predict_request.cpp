#include "drune/embeddings/vertex_predict_request.hpp"

namespace velk::drune {

const record::RecordSpec& describe(record::Tag<VertexEmbedInstance>) {
  using namespace record;
  static const RecordSpec spec("VertexEmbedInstance", Unknown::Refuse,
                               {
                                   required<&VertexEmbedInstance::content>("content"),
                                   optional<&VertexEmbedInstance::task_type>("task_type"),
                                   optional<&VertexEmbedInstance::title>("title"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<VertexEmbedParameters>) {
  using namespace record;
  static const RecordSpec spec("VertexEmbedParameters", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   optional<&VertexEmbedParameters::auto_truncate>("auto_truncate"),
                                   optional<&VertexEmbedParameters::output_dimensionality>("output_dimensionality"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<VertexPredictRequest>) {
  using namespace record;
  static const RecordSpec spec("VertexPredictRequest", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&VertexPredictRequest::instances>("instances"),
                                   optional<&VertexPredictRequest::parameters>("parameters"),
                               });
  return spec;
}

}  // namespace velk::drune
