#pragma once

// Checks cards through every form of the one envelope writer and every
// reader of card envelopes, and against independent readers in Python.

#include <utility>
#include <vector>

#include "cards/card.hpp"
#include "spec/card/card_spec.hpp"

namespace velk::testing {

// A card of `kind` named "forms-check" that holds `spec` and nothing else.
cards::Card card_holding(spec::CardKind kind, spec::CardSpec spec);

// Whether two specs hold the same record: by the record's own equality,
// or by the written value for a record that has none (a Prompt spec).
bool same_card_spec(const spec::CardSpec& left, const spec::CardSpec& right);

// For each card, reported as a test failure that names the card's position
// and kind and shows its texts:
// - the JSON value, the compact JSON text and the indented JSON text hold
//   the same members in the same order, at every level;
// - read(write(card)) gives the card back through every reader: the JSON
//   value (read_card_envelope_value), the compact and the indented text
//   (read_card_envelope_json) and the YAML document (read_card_envelope_yaml);
// - PyYAML and ruamel.yaml (safe loaders, local tags read as one-member
//   mappings) read the YAML as the JSON value, member order included:
//   timestamps, which they read as date-times, to the microsecond; floats
//   written without a point (1e16), which PyYAML (YAML 1.1) reads as texts,
//   as texts of the same value;
// - Python's json.dumps(indent=2, ensure_ascii=False) of the document gives
//   the indented text back, for documents without floats (Python's float
//   texts differ: 1e-05).
// The Python checks run in one process for all cards; they are skipped when
// python3 has no yaml or ruamel.yaml module. Floats must be finite: a
// non-finite float is written null and cannot be read back.
void expect_card_forms(const std::vector<cards::Card>& cards);

// expect_card_forms of card_holding(kind, spec) for each pair.
void expect_spec_forms(const std::vector<std::pair<spec::CardKind, spec::CardSpec>>& specs);

}  // namespace velk::testing
