#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spec/card/verification_refs.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/kinds/verification_binding.hpp"

namespace velk::spec {

// One place in a card spec where a list of bindings stands. Misplaced
// locations (the bindings of an inline judge) may hold no binding.
struct BindingLocation {
  std::string label;  // spec.verified_by, spec.components[2].verified_by, ...
  std::span<const VerificationBinding> bindings;
  bool misplaced = false;
};

// Every finding of the bindings of one spec, location by location: a
// misplaced location that holds bindings, verifiers that are no Verifier or
// repeat in a location, runs_on that is no Trigger, on_failure entries that
// are no Operator or repeat within one binding. Never fails.
std::vector<VelkError> check_verification_bindings(const std::vector<BindingLocation>& locations);

// The locations of a spec's verification listing.
std::vector<BindingLocation> binding_locations(const std::vector<VerificationRefs>& listing);

// The findings of one proper location.
std::vector<VelkError> check_binding_location(std::string_view label, std::span<const VerificationBinding> bindings);

}  // namespace velk::spec
