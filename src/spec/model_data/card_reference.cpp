#include "spec/model_data/card_reference.hpp"

#include "base/record/record.hpp"
#include "spec/card/ref.hpp"

namespace velk::spec {

CardReference read_card_reference(record::Source& source) {
  Json value = source.take_json();
  try {
    static_cast<void>(deserialize_ref(value));
  } catch (const ReadError& error) {
    source.fail_here(error.what());
  }
  return CardReference{std::move(value)};
}

}  // namespace velk::spec
