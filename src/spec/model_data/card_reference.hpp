#pragma once

// A reference from a model or data spec to another card, in one of its
// three forms: a card reference object, {"sibling": <card reference>}, or
// a path text. The value is held as read; reading checks it with the Ref
// reader of the card model.

#include <string>

#include "base/json/json.hpp"
#include "base/record/sink.hpp"
#include "base/record/source.hpp"

namespace velk::spec {

struct CardReference {
  Json value;

  friend bool operator==(const CardReference&, const CardReference&) = default;
};

// Throws ReadError "data did not match any variant of untagged enum Ref".
CardReference read_card_reference(record::Source& source);

}  // namespace velk::spec

namespace velk::record {

template <typename T>
struct Codec;

template <>
struct Codec<spec::CardReference> {
  static spec::CardReference read(Source& source) { return spec::read_card_reference(source); }
  static void write(Sink& sink, const spec::CardReference& reference) { sink.json(reference.value); }
};

}  // namespace velk::record
