#pragma once

#include <optional>
#include <string>
#include <vector>

#include "spec/card/card_spec.hpp"
#include "spec/graph/spec_refs.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// One related card, with the component alias under which a Service holds it.
struct CardRelationship {
  CardRef ref;
  std::optional<std::string> alias;
  friend bool operator==(const CardRelationship&, const CardRelationship&) = default;
};

// The relationships of a card: the outbound half is projected from its
// spec, the inbound half is the platform's.
struct Relationships {
  std::vector<std::string> outbound_refs;
  std::vector<CardRelationship> outbound;
  std::vector<CardRelationship> inbound;
  std::vector<std::string> inbound_refs;
  friend bool operator==(const Relationships&, const Relationships&) = default;
};

// A Service component as the projection reads it: its alias and its `ref`.
struct ComponentRefHolder {
  std::string alias;
  SpecRefHolder ref;
};

// The outbound relationships of a spec from its card listing (every card and
// sibling reference in walk order) and, for a Service, its components: the
// distinct references sorted by text form, each once in `outbound_refs` and
// once per component alias (or once without alias) in `outbound`. The
// inbound lists stay empty.
Relationships project_relationships(const std::vector<CardRef>& card_refs,
                                    const std::vector<ComponentRefHolder>& service_components);

// The projection of a decoded spec: its card listing, and its components
// when it is a Service spec.
Relationships project_relationships(const CardSpec& spec);

}  // namespace velk::spec
