#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {

Json card_ref_to_json_value(const CardRef& ref) { return record::write_value(ref); }

std::string write_card_ref_yaml(const CardRef& ref) { return record::write_yaml(ref); }

}  // namespace velk::spec
