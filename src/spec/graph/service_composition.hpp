#pragma once

#include <vector>

#include "spec/graph/card_submission.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// The kinds a Service may be submitted with but never compose.
bool is_peer_only_kind(CardKind kind) noexcept;

// Checks a prepared registration once its root is known: every spec
// decodes; a Service's component aliases are distinct and never "$owner",
// and no component references a peer-only card; under a Service root,
// every Verifier of the set is bound by a Service, Service component or
// Agent binding. Throws the first finding as GraphError.
void check_service_composition(const std::vector<CardSubmission>& prepared, const CardRef& root);

}  // namespace velk::spec
