#include "cards/origin.hpp"

namespace velk::cards {

const record::RecordSpec& describe(record::Tag<Origin>) {
  using namespace velk::record;
  static const RecordSpec spec("Origin", Unknown::Ignore,
                               {
                                   required<&Origin::repo>("repo"),
                                   required<&Origin::commit, OriginCommitCodec>("commit"),
                                   optional<&Origin::path>("path"),
                                   dirty_member(),
                               });
  return spec;
}

}  // namespace velk::cards
