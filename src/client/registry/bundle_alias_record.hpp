#pragma once

#include <string>

#include "base/record/record.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// The alias document of a hydrated bundle ("aliases/<alias>.yaml"), one
// per alias, written by the bundle writer and read back by the hydrated
// state: the alias, the card it names and the bundle-relative path of that
// card's document. No other member is accepted.
struct AliasRecord {
  std::string alias;
  spec::CardRef card_ref;
  std::string card_path;
};

const record::RecordSpec& describe(record::Tag<AliasRecord>);

}  // namespace velk::client
