#include "cards/holder_identity.hpp"

#include <utility>

#include "cards/holder_rules.hpp"

namespace velk::cards {

spec::CardRef holder_card_ref(spec::CardKind kind, const HolderIdentity& identity) {
  return card_identity_ref(kind, identity.space, identity.name, identity.version, identity.uid);
}

Card holder_envelope(spec::CardKind kind, const HolderIdentity& identity, spec::CardSpec spec) {
  spec::CardRef checked = holder_card_ref(kind, identity);
  Card envelope;
  envelope.kind = kind;
  envelope.metadata.name = std::move(checked.name);
  envelope.metadata.version = VersionPin{VersionPin::Kind::Pin, checked.version.text()};
  envelope.metadata.space = std::move(checked.space);
  envelope.metadata.uid = std::move(checked.uid);
  envelope.metadata.labels = identity.labels;
  envelope.metadata.annotations = identity.annotations;
  envelope.spec = std::move(spec);
  return envelope;
}

HolderIdentity holder_identity_from_envelope(Metadata& metadata) {
  return HolderIdentity{
      .space = metadata.space->text(),
      .name = metadata.name.text(),
      .version = std::move(metadata.version->text),
      .uid = metadata.uid->text(),
      .labels = std::move(metadata.labels),
      .annotations = std::move(metadata.annotations),
  };
}

}  // namespace velk::cards
