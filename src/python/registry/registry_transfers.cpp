#include "python/registry/registry_transfers.hpp"

#include <utility>

#include "python/runtime/run_blocking.hpp"

namespace velk::python {
namespace {

// The tasks own copies of the handle and their arguments for as long as
// they run.
runtime::Task<client::RegistrationResult> register_path_task(client::Cards cards, std::filesystem::path path) {
  co_return co_await client::register_cards_from_path(cards, std::move(path));
}

runtime::Task<client::HydrationSummary> hydrate_task(client::Cards cards, spec::CardSelector root,
                                                     std::filesystem::path destination, client::HydrationMode mode) {
  co_return co_await cards.hydrate(root, destination, mode);
}

runtime::Task<void> download_task(client::Cards cards, std::string card_uid, std::filesystem::path destination) {
  co_await cards.download(card_uid, destination);
}

}  // namespace

client::RegistrationResult register_registry_path(const CardsContext& context, std::filesystem::path path) {
  const client::Cards& cards = connected_cards(context);
  return run_blocking_traced(register_path_task(cards, std::move(path)));
}

client::HydrationSummary hydrate_registry_card(const CardsContext& context, const spec::CardRef& root,
                                               std::filesystem::path destination, client::HydrationMode mode) {
  const client::Cards& cards = connected_cards(context);
  return run_blocking_traced(hydrate_task(cards, spec::CardSelectorExact{root}, std::move(destination), mode));
}

void download_registry_artifacts(const CardsContext& context, std::string card_uid, std::filesystem::path destination) {
  const client::Cards& cards = connected_cards(context);
  run_blocking_traced(download_task(cards, std::move(card_uid), std::move(destination)));
}

}  // namespace velk::python
