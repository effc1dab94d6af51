#include "cards/metadata.hpp"

namespace velk::cards {

const record::RecordSpec& describe(record::Tag<Metadata>) { return metadata_record_spec<AnnotationLimit::Bytes>(); }

}  // namespace velk::cards
