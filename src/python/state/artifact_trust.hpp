#pragma once

// The trust check of the models a VelkState loads: every model loader can
// run code from its artifacts (pickles, checkpoints, saved graphs, custom
// load code), so no Model card's artifacts are loaded unless the caller
// named the exact artifact manifest hash the registry derived for them.

#include <string>

#include "client/state/state_index.hpp"
#include "python/state/state_overrides.hpp"

namespace velk::python {

// The registry's artifact manifest hash of the card's verified artifacts:
// the entries sorted by relative path (stably, byte-wise), each with its
// stored padded base64 digest, hashed as the registration hashes them.
// A relative path that breaks the artifact-path rule is
// VELK_REGISTRY_400_UNRESOLVED_PATH_REF with the rule's text.
std::string hydrated_artifact_manifest_hash(const client::HydratedStateIndex& index, const std::string& key);

// Checks every Model card of the state, in key order: a Model spec
// ("model Card has an invalid spec"), at least one artifact ("executable
// model has no artifact manifest"), a trusted hash given ("executable model
// requires an exact trusted artifact manifest hash") and byte-equal to the
// computed one ("trusted artifact manifest hash does not match"); each a
// hydration error of stage "artifact_trust".
void check_model_artifact_trust(const client::HydratedStateIndex& index, const StateOverrides& overrides);

}  // namespace velk::python
