#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spec/common/inlineable_ref.hpp"
#include "spec/graph/spec_refs.hpp"
#include "spec/kinds/verification_binding.hpp"

namespace velk::spec {

// The holder of a reference that may hold an inline body: the inline form
// is offered as such, the other forms as their Ref.
template <typename Body>
SpecRefHolder ref_holder(std::string label, const InlineableRef<Body>& ref) {
  if (const auto* card = std::get_if<CardRef>(&ref.form)) return ref_holder(std::move(label), Ref{*card});
  if (const auto* sibling = std::get_if<SiblingRef>(&ref.form)) return ref_holder(std::move(label), Ref{*sibling});
  if (const auto* path = std::get_if<PathRef>(&ref.form)) return ref_holder(std::move(label), Ref{*path});
  return inline_body_holder(std::move(label));
}

// Offers the holders of a binding list under `label`: for each binding in
// order its verifier, its runs_on when present, then its on_failure entries
// (inline entries are offered, not entered).
void visit_binding_refs(std::string_view label, const std::vector<VerificationBinding>& bindings,
                        const SpecRefVisitor& visit);

}  // namespace velk::spec
