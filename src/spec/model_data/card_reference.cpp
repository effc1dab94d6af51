#include "spec/model_data/card_reference.hpp"

#include "base/record/record.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {
namespace {

bool reads_as_card_ref(const Json& value) {
  try {
    static_cast<void>(record::read_from_value<CardRef>(value));
    return true;
  } catch (const ReadError&) {
    return false;
  }
}

bool has_one_of_the_forms(const Json& value) {
  if (reads_as_card_ref(value)) return true;
  if (value.is_object() && value.contains("sibling") && reads_as_card_ref(value["sibling"])) {
    return true;
  }
  return value.is_string();
}

}  // namespace

CardReference read_card_reference(record::Source& source) {
  Json value = source.take_json();
  if (!has_one_of_the_forms(value)) source.fail_here(record::no_untagged_match("Ref"));
  return CardReference{std::move(value)};
}

}  // namespace velk::spec
