#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {

Json card_ref_to_json_value(const CardRef& ref) { return record::write_value(ref); }

std::string write_card_ref_yaml(const CardRef& ref) { return record::write_yaml(ref); }

const record::RecordSpec& describe(record::Tag<CardRef>) {
  using namespace velk::record;
  static const RecordSpec spec("CardRef", Unknown::Ignore,
                               {
                                   required<&CardRef::kind>("kind"),
                                   required<&CardRef::name>("name"),
                                   required<&CardRef::version>("version"),
                                   optional<&CardRef::space>("space"),
                                   optional<&CardRef::uid>("uid"),
                               });
  return spec;
}

}  // namespace velk::spec
