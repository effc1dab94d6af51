#include "client/registry/bundle_alias_record.hpp"

#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<AliasRecord>) {
  using namespace velk::record;
  static const RecordSpec spec("AliasRecord", Unknown::Refuse,
                               {
                                   required<&AliasRecord::alias>("alias"),
                                   required<&AliasRecord::card_ref>("card_ref"),
                                   required<&AliasRecord::card_path>("card_path"),
                               });
  return spec;
}

}  // namespace velk::client
