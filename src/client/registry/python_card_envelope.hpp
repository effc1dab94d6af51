#pragma once

// The envelope of a local card that Python code hands to registration (a
// Data, Model or Prompt card): apiVersion, kind and metadata read, the spec
// kept as the JSON value it is. Neither apiVersion nor kind is compared with
// anything here; the registries do that.

#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "cards/metadata.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::client {

struct PythonCardEnvelope {
  std::string api_version;
  spec::CardKind kind = spec::CardKind::Data;
  cards::Metadata metadata;
  Json spec;  // any JSON value, null included

  friend bool operator==(const PythonCardEnvelope&, const PythonCardEnvelope&) = default;
};

// Every member required; members it does not declare are skipped.
const record::RecordSpec& describe(record::Tag<PythonCardEnvelope>);

// The whole text is one envelope, only whitespace after it. Throws
// ReadError with the place where the reader stopped.
PythonCardEnvelope read_python_card_envelope_json(std::string_view text);

}  // namespace velk::client
