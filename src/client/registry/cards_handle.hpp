#pragma once

// The card registry handle: a connected platform client, shared by every
// copy. Each registry operation is sent as that client; the handle only
// dispatches (registry_reads.hpp holds the operations).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/runtime/task.hpp"
#include "client/registry/hydration.hpp"

#include "client/registry/registration_saga.hpp"
#include "client/registry/registry_reads.hpp"
#include "client/velk_client.hpp"
#include "loader/submission_artifacts.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::client {

class Cards {
 public:
  explicit Cards(VelkClient client) : inner_(std::make_shared<const VelkClient>(std::move(client))) {}

  const VelkClient& client() const noexcept { return *inner_; }

  // One list page (list_cards).
  runtime::Task<ListCardsResponse> list(const ListCardsQuery& query) const;
  // One card by its selector, identity checked (get_card).
  runtime::Task<GetCardResponse> get(const spec::CardSelector& selector) const;
  // The exact reference of a name's latest version (resolve_latest).
  runtime::Task<spec::CardRef> resolve_latest(spec::CardKind kind, const std::string& space,
                                              const std::string& name) const;
  // A card's stored artifacts (list_card_artifacts).
  runtime::Task<ArtifactInventoryResponse> list_artifacts(const std::string& card_uid) const;
  // The delete of a card ("delete" is a C++ keyword; delete_card).
  runtime::Task<DeleteCardResponse> delete_card(const spec::CardSelector& selector) const;

  // A card's artifacts published under a destination directory
  // (download_artifacts_to_destination).
  runtime::Task<void> download(const std::string& card_uid, const std::filesystem::path& destination) const;

  // The card and every card it reaches, published as one bundle directory
  // at `destination` (hydrate_card_graph). The operation holds the client
  // itself, so it runs on when the caller drops its handle.
  runtime::Task<HydrationSummary> hydrate(const spec::CardSelector& root, const std::filesystem::path& destination,
                                          HydrationMode mode) const;

  // Registers the request's cards with their artifacts ("register" is a C++
  // keyword; run_registration_saga). Throws VelkError, or RegistryError
  // (raised as its platform error).
  runtime::Task<RegistrationResult> register_cards(const RegistrationRequest& request) const;

 private:
  // Never changes after connect; released with the last copy.
  std::shared_ptr<const VelkClient> inner_;
};

// The client after its credential exchange (connect_authenticated); its
// failure is thrown unchanged.
runtime::Task<Cards> cards_connect(const VelkClient& client);

// Registers the card file, or the card files of the directory tree, at
// `path`: loaded as one workspace, its declared artifacts checked, then
// Cards::register_cards. A load or artifact failure throws the loader's one
// diagnostics error before anything is sent.
runtime::Task<RegistrationResult> register_cards_from_path(const Cards& cards, std::filesystem::path path);

// The registration of a loaded workspace whose declared artifacts were
// resolved: its submissions, each artifact's file as its source.
RegistrationRequest registration_request_from(loader::SubmissionArtifacts loaded);

// The same selector with its version set to `version` (Exact: the
// reference's version replaced; the text must be an exact version there).

spec::CardSelector card_ref_with_version(spec::CardSelector selector, const std::string& version);

}  // namespace velk::client
