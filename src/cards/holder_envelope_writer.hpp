#pragma once

// A holder's envelope written from the holder's own records, without the
// Card that holder_envelope builds: the checked identity, the labels and
// annotations and the spec are written from where they are held.

#include <functional>

#include "base/record/sink.hpp"
#include "cards/holder_identity.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::cards {

class HolderEnvelopeWriter {
 public:
  // Writes the value of the spec member.
  using SpecWriter = std::function<void(record::Sink&)>;

  // Checks the identity as holder_card_ref does (its VelkError). The
  // identity, and what `write_spec` refers to, must outlive the writer.
  HolderEnvelopeWriter(spec::CardKind kind, const HolderIdentity& identity, SpecWriter write_spec);
  // The identity already checked: `checked` is what holder_card_ref gives
  // for it.
  HolderEnvelopeWriter(spec::CardRef checked, const HolderIdentity& identity, SpecWriter write_spec);

  // What CardCodec writes for the card holder_envelope builds of the same
  // identity and spec: apiVersion "velk/v1", kind, the metadata (name,
  // version, space, a non-empty uid, the labels and annotations unless
  // empty), the spec, and relationships as {}.
  void write(record::Sink& sink) const;

 private:
  void write_metadata(record::Sink& sink) const;

  spec::CardRef checked_;
  const HolderIdentity* identity_;
  SpecWriter write_spec_;
};

}  // namespace velk::cards
