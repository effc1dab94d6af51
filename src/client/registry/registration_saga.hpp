#pragma once

// A registration from start to end: the cards prepared and hashed, all of
// them submitted in one request, every planned artifact uploaded (at most
// four at once), each planned card completed, and every card required to
// have become active. One idempotency key serves every request of a run.

#include <vector>

#include "base/runtime/task.hpp"
#include "client/registry/artifact_submission.hpp"
#include "client/registry/registration_reply.hpp"
#include "client/velk_client.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// The submitted root, and the outcome of every card in the submit reply's
// order, a completed card's outcome replaced by its completion's.
struct RegistrationResult {
  spec::CardRef root;
  std::vector<CardRegistrationOutcome> outcomes;
};

// The most uploads of one registration running at once.
inline constexpr std::size_t kMaxConcurrentUploads = 4;

// Throws RegistryError: the preparation's own, or a platform error carried
// as its Velk case (the transport's and the server's refusals, an unreadable
// reply, VELK_REGISTRY_400_UPLOAD_INTERRUPTED for planned and declared
// artifacts that differ, the first failed upload, and
// VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED for completions that do not
// answer for their card and cards that did not become active).
runtime::Task<RegistrationResult> run_registration_saga(const VelkClient& client, const RegistrationRequest& request);

}  // namespace velk::client
