#include "client/registry/cards_handle.hpp"

#include <utility>

#include "base/runtime/blocking_call.hpp"
#include "client/registry/destination_download.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/submission_artifacts.hpp"
#include "loader/workspace_loader.hpp"

namespace velk::client {

runtime::Task<Cards> cards_connect(const VelkClient& client) {
  // Named first: GCC 12 may destroy a temporary of a co_await expression
  // twice.
  VelkClient connected = co_await connect_authenticated(client);
  co_return Cards(std::move(connected));
}

runtime::Task<ListCardsResponse> Cards::list(const ListCardsQuery& query) const { return list_cards(client(), query); }

runtime::Task<GetCardResponse> Cards::get(const spec::CardSelector& selector) const {
  return get_card(client(), selector);
}

runtime::Task<spec::CardRef> Cards::resolve_latest(spec::CardKind kind, const std::string& space,
                                                   const std::string& name) const {
  return client::resolve_latest(client(), kind, space, name);
}

runtime::Task<ArtifactInventoryResponse> Cards::list_artifacts(const std::string& card_uid) const {
  return list_card_artifacts(client(), card_uid);
}

runtime::Task<DeleteCardResponse> Cards::delete_card(const spec::CardSelector& selector) const {
  return client::delete_card(client(), selector);
}

runtime::Task<void> Cards::download(const std::string& card_uid, const std::filesystem::path& destination) const {
  return download_artifacts_to_destination(client(), card_uid, destination);
}

runtime::Task<HydrationSummary> Cards::hydrate(const spec::CardSelector& root, const std::filesystem::path& destination,
                                               HydrationMode mode) const {
  return hydrate_card_graph(client(), root, destination, mode);
}

runtime::Task<RegistrationResult> Cards::register_cards(const RegistrationRequest& request) const {
  return run_registration_saga(client(), request);
}

RegistrationRequest registration_request_from(loader::SubmissionArtifacts loaded) {
  RegistrationRequest request{std::move(loaded.submissions), {}};
  for (auto& [relative_path, artifact] : loaded.artifact_paths) {
    request.artifact_sources.emplace(relative_path, std::move(artifact.path));
  }
  return request;
}

runtime::Task<RegistrationResult> register_cards_from_path(const Cards& cards, std::filesystem::path path) {
  auto load = [path = std::move(path)] {
    try {
      return registration_request_from(loader::resolve_submission_artifacts(loader::load_card_workspace(path)));
    } catch (const loader::LoaderFailure& failure) {
      throw loader::diagnostics_to_error(failure.diagnostics());
    }
  };
  const RegistrationRequest request = co_await runtime::blocking_call(std::move(load));
  co_return co_await cards.register_cards(request);
}

spec::CardSelector card_ref_with_version(spec::CardSelector selector, const std::string& version) {
  if (auto* named = std::get_if<spec::CardSelectorByName>(&selector)) named->version = version;
  if (auto* exact = std::get_if<spec::CardSelectorExact>(&selector)) {
    exact->ref.version = spec::VersionBlock::parse(version);
  }
  if (auto* by_uid = std::get_if<spec::CardSelectorByUid>(&selector)) by_uid->version = version;
  return selector;
}

}  // namespace velk::client
