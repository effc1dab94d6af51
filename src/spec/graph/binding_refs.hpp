#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spec/graph/spec_refs.hpp"
#include "spec/verifier/target_ref.hpp"
#include "spec/verifier/verification_binding.hpp"

namespace velk::spec {

SpecRefHolder ref_holder(std::string label, const TargetRef& ref);
SpecRefHolder ref_holder(std::string label, const InlineTargetRef& ref);

// Offers the holders of a binding list under `label`: for each binding in
// order its verifier, its runs_on when present, then its on_failure entries
// (inline entries are offered, not entered).
void visit_binding_refs(std::string_view label, const std::vector<VerificationBinding>& bindings,
                        const SpecRefVisitor& visit);

}  // namespace velk::spec
