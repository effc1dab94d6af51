#include "client/registry/cards_handle.hpp"

#include <utility>

#include "client/registry/destination_download.hpp"

namespace velk::client {

runtime::Task<Cards> cards_connect(const VelkClient& client) {
  // Named first: GCC 12 may destroy a temporary of a co_await expression
  // twice.
  VelkClient connected = co_await connect_authenticated(client);
  co_return Cards(std::move(connected));
}

runtime::Task<Cards> cards_handle_connect(std::optional<VelkClient> client) {
  if (!client) {
    VelkClient connected = co_await connect_ambient_client();
    co_return Cards(std::move(connected));
  }
  co_return co_await cards_connect(*client);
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

spec::CardSelector card_ref_with_version(spec::CardSelector selector, const std::string& version) {
  if (auto* named = std::get_if<spec::CardSelectorByName>(&selector)) named->version = version;
  if (auto* exact = std::get_if<spec::CardSelectorExact>(&selector)) {
    exact->ref.version = spec::VersionBlock::parse(version);
  }
  if (auto* by_uid = std::get_if<spec::CardSelectorByUid>(&selector)) by_uid->version = version;
  return selector;
}

}  // namespace velk::client
