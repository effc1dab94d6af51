#include "drune/embeddings/google_batch_embed_request.hpp"

namespace velk::drune {

const record::RecordSpec& describe(record::Tag<GoogleEmbedPart>) {
  using namespace record;
  static const RecordSpec spec("GoogleEmbedPart", Unknown::Refuse, {required<&GoogleEmbedPart::text>("text")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleEmbedContent>) {
  using namespace record;
  static const RecordSpec spec("GoogleEmbedContent", Unknown::Refuse, {required<&GoogleEmbedContent::parts>("parts")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleEmbedRequest>) {
  using namespace record;
  using R = GoogleEmbedRequest;
  static const RecordSpec spec("GoogleEmbedRequest", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&R::model>("model"),
                                   required<&R::content>("content"),
                                   optional<&R::task_type>("task_type"),
                                   optional<&R::title>("title"),
                                   optional<&R::output_dimensionality>("output_dimensionality"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleBatchEmbedRequest>) {
  using namespace record;
  static const RecordSpec spec("GoogleBatchEmbedRequest", Unknown::Refuse,
                               {required<&GoogleBatchEmbedRequest::requests>("requests")});
  return spec;
}

}  // namespace velk::drune
