#pragma once

#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "cards/member_codecs.hpp"

namespace velk::cards {

// Where a card's source lives: repository, commit, path inside it and
// whether the working tree had uncommitted changes.
struct Origin {
  std::string repo;
  std::string commit;
  std::optional<std::string> path;
  bool dirty = false;

  friend bool operator==(const Origin&, const Origin&) = default;
};

// "dirty" is written only when set.
inline record::MemberSpec dirty_member() {
  auto spec = record::defaulted<&Origin::dirty>("dirty");
  spec.absent = [](const void* origin) { return !static_cast<const Origin*>(origin)->dirty; };
  return spec;
}

const record::RecordSpec& describe(record::Tag<Origin>);

}  // namespace velk::cards
