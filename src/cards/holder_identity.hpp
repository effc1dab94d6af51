#pragma once

// The identity every card holder keeps (space, name, version, uid, labels and
// annotations) and the one step that turns it into a checked card reference
// or the metadata of an envelope.

#include <string>

#include "cards/card.hpp"
#include "cards/member_codecs.hpp"
#include "spec/common/label_map.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::cards {

// The texts are kept as given (an empty uid means none) and checked only
// when the identity becomes a reference or an envelope; the labels and
// annotations were checked when they were set.
struct HolderIdentity {
  std::string space;
  std::string name;
  std::string version;
  std::string uid;
  spec::LabelMap labels;
  AnnotationMap annotations;
};

// The identity as a reference of `kind` (card_identity_ref: name, version,
// space, then a non-empty uid); throws the VELK_SPEC_400_VALIDATION error of
// the first failing field.
spec::CardRef holder_card_ref(spec::CardKind kind, const HolderIdentity& identity);

// An envelope of `kind` whose metadata is the checked identity (as
// holder_card_ref checks it) with the labels and annotations as held, and
// whose spec is `spec`; no hashes, relationships or status.
Card holder_envelope(spec::CardKind kind, const HolderIdentity& identity, spec::CardSpec spec);

// The identity an envelope's metadata carries. The caller has checked that
// the space, the uid and an exact version are present.
HolderIdentity holder_identity_from_envelope(Metadata& metadata);

}  // namespace velk::cards
