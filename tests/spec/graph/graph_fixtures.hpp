#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "base/record/record.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {

// Test failure output shows a card reference by its text form.
inline void PrintTo(const CardRef& ref, std::ostream* out) { *out << fmt_card_ref(ref); }

}  // namespace velk::spec

namespace velk::spec::graph_fixtures {

inline const std::string kUid = "01890a5d-ac96-774b-bcce-b302099a8057";
inline const std::string kOtherUid = "01890a5d-ac96-774b-bcce-b302099a8058";

inline CardRef card(CardKind kind, const std::string& name, const std::string& version = "1.0.0",
                    const std::optional<std::string>& space = "team",
                    const std::optional<std::string>& uid = std::nullopt) {
  CardRef ref;
  ref.kind = kind;
  ref.name = CardName::parse(name);
  ref.version = VersionBlock::parse(version);
  if (space) ref.space = SpaceName::parse(*space);
  if (uid) ref.uid = CardUid::parse(*uid);
  return ref;
}

// A reference as written in a spec, and as a sibling reference object.
inline Json ref_json(const CardRef& ref) { return record::write_value(ref); }
inline Json sibling_json(const CardRef& ref) { return {{"sibling", ref_json(ref)}}; }

}  // namespace velk::spec::graph_fixtures
