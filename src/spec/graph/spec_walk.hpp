#pragma once

#include <vector>

#include "base/value/json.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/graph/spec_refs.hpp"

namespace velk::spec {

// Offers every reference holder of a decoded spec, kind by kind in a fixed
// order: lists element by element, splits in their table's order, eval tasks
// by ascending id; an inline judge body is walked as an agent body (its
// prompt, then its bindings) right after its holder. Forms are not judged.
void visit_spec_refs(const CardSpec& spec, const SpecRefVisitor& visit);

// The holders of visit_spec_refs as a list.
std::vector<SpecRefHolder> spec_ref_holders(const CardSpec& spec);

// The three reference listings of a decoded spec (see spec_refs.hpp).
std::vector<CardRef> collect_spec_card_refs(const CardSpec& spec);
std::vector<std::string> collect_spec_path_refs(const CardSpec& spec);
std::vector<CardRef> collect_spec_sibling_refs(const CardSpec& spec);

// Decodes a card's spec for its kind and lists its holders: the walker that
// collect_card_graph takes. Throws SpecDecodeError.
std::vector<SpecRefHolder> decode_and_list_spec_refs(CardKind kind, const Json& spec);

}  // namespace velk::spec
