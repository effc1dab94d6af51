#pragma once

#include <string>
#include <variant>

#include "base/value/json.hpp"
#include "cards/card.hpp"
#include "cards/holder_envelope_writer.hpp"

namespace velk::cards {

// What the writers below write: a card (CardCodec), or a holder's envelope
// written from the holder (HolderEnvelopeWriter), borrowed for the call.
class EnvelopeToWrite {
 public:
  EnvelopeToWrite(const Card& card) : envelope_(&card) {}  // NOLINT(google-explicit-constructor)
  EnvelopeToWrite(const HolderEnvelopeWriter& holder)      // NOLINT(google-explicit-constructor)
      : envelope_(&holder) {}

  void write(record::Sink& sink) const;

 private:
  std::variant<const Card*, const HolderEnvelopeWriter*> envelope_;
};

// The card envelope as written, from one declaration (CardCodec) in every
// form: apiVersion, kind, metadata, spec, relationships (always, {} when
// empty) and status when set. Absent optional members and empty maps and
// lists are left out; "dirty" is written only when set; a bump with members
// is a one-member object in JSON and a tagged mapping (!pre) in YAML.
// Failures: WriteError for a path reference that is not UTF-8 ("path
// contains invalid UTF-8 characters") or a prompt without an authored form
// (the prompt error's display text); json::ValueTooDeepError for a held
// JSON value nested too deeply; in YAML, yaml::EmitError for another text
// that is not UTF-8. A failed write gives nothing.

// Compact JSON text: one line, no whitespace between tokens.
std::string write_card_envelope_json(EnvelopeToWrite envelope);

// The card document: JSON text indented by two spaces per level, with no
// line break after the closing brace.
std::string write_card_document_json(EnvelopeToWrite envelope);

// A JSON value whose objects keep the written order.
Json write_card_envelope_value(EnvelopeToWrite envelope);

// One YAML document, ending with a line break.
std::string write_card_yaml(EnvelopeToWrite envelope);

}  // namespace velk::cards
