#include "python/registry/registry_fetch.hpp"

#include <utility>

#include "python/runtime/run_blocking.hpp"

namespace velk::python {
namespace {

// The tasks own copies of the handle and the selector for as long as they
// run.
runtime::Task<client::GetCardResponse> get_task(client::Cards cards, spec::CardSelector selector) {
  co_return co_await cards.get(selector);
}

runtime::Task<void> delete_task(client::Cards cards, spec::CardSelector selector) {
  co_await cards.delete_card(selector);
}

}  // namespace

cards::Card fetch_registry_card(const CardsContext& context, spec::CardSelector selector) {
  const client::Cards& cards = connected_cards(context);
  return run_blocking_traced(get_task(cards, std::move(selector))).card;
}

void delete_registry_card(const CardsContext& context, spec::CardSelector selector) {
  const client::Cards& cards = connected_cards(context);
  run_blocking_traced(delete_task(cards, std::move(selector)));
}

}  // namespace velk::python
