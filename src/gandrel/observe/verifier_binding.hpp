#pragma once

// The Verifier a run view's subject is bound to by name: the bindings the
// hydrated bundle gives the subject, looked through in a fixed order.

#include <string>

#include "client/state/state_index.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/verifier/verifier_spec.hpp"

namespace velk::gandrel::observe {

struct BoundVerifier {
  const spec::VerifierImplementation& implementation;
  std::string verifier_uid;
  std::string subject_uid;
};

// The candidates, in this order: the root Service's own `verified_by` when
// the subject is the root; the `verified_by` of each component of the root
// Service whose reference equals the subject; the subject's own
// `verified_by` when it is an Agent. The first binding whose verifier is a
// card reference naming a card of metadata name `name` is chosen; it must
// be a Verifier card (VELK_SDK_400_INVALID_STATE_BUNDLE "a verified_by
// binding names a Card that is not a Verifier" {verifier}); then both UIDs
// are taken. Lookup failures of the index pass on. None chosen:
// VELK_SDK_404_UNKNOWN_VERIFIER "no Verifier named <name quoted> is bound
// to <subject key>" {verifier, subject}.
BoundVerifier find_bound_verifier(const client::HydratedStateIndex& index, const spec::CardRef& subject,
                                  const std::string& name);

}  // namespace velk::gandrel::observe
