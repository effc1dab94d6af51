#pragma once

#include <functional>
#include <string>
#include <variant>

#include "spec/card/card_spec.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/common/ref.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::loader {

// The value at one reference site of a card spec, open for change: a
// reference, or one that may also hold the referenced card's body inline
// (an agent's prompt, a judge agent, a binding's runs_on or on_failure).
using ReferenceValue =
    std::variant<spec::Ref*, spec::InlineableRef<spec::PromptSpec>*, spec::InlineableRef<spec::AgentSpec>*,
                 spec::InlineTriggerRef*, spec::InlineOperatorRef*>;

// One reference site: its place in the spec (spec.components[1].ref) and
// its value.
struct ReferenceSite {
  std::string label;
  ReferenceValue value;
};

using ReferenceSiteVisitor = std::function<void(const ReferenceSite&)>;

// Offers every reference site of a spec in the fixed order of the card
// graph's walk (the same labels, the same order): per kind its reference
// lists element by element, Data splits in their map's order, eval tasks by
// ascending id, Service components each with its bindings and then the
// Service's own bindings; an agent's prompt, then its bindings (verifier,
// runs_on, each on_failure). A judge written inline is entered right after
// its site is visited, with the site's label as prefix; no other inline body
// is entered. The visitor may rewrite the value it is offered.
void visit_reference_sites(spec::CardSpec& spec, const ReferenceSiteVisitor& visit);

// The card a site names in either reference form; nullptr for a path or an
// inline body.
spec::CardRef* site_card(const ReferenceValue& value);
// The path text of a path reference; nullptr for the other forms.
const std::string* site_path(const ReferenceValue& value);
// Replaces the value by the sibling form naming `card`.
void set_site_sibling(const ReferenceValue& value, spec::CardRef card);

}  // namespace velk::loader
