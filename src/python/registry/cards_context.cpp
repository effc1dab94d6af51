#include "python/registry/cards_context.hpp"

#include <optional>
#include <utility>

#include "python/submodules/admin_handle_support.hpp"

namespace velk::python {

CardsContext make_cards_context(const VelkClientObject* client) {
  return std::make_shared<const ClientHandle<client::Cards>>(handle_client_argument(client));
}

const client::Cards& connected_cards(const CardsContext& context) { return context->connected(); }

}  // namespace velk::python
