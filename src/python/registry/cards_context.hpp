#pragma once

// The connection context a `Cards` handle shares with every typed view taken
// from it: the client the registry calls are sent as (none: the ambient
// chain), and the registry handle connected on the first registry operation
// (or by `Cards.connect`), once.

#include <memory>

#include "client/registry/cards_handle.hpp"
#include "python/runtime/client_handle.hpp"
#include "python/submodules/velk_client_class.hpp"

namespace velk::python {

// Released with the last of the handle and its views.
using CardsContext = std::shared_ptr<const ClientHandle<client::Cards>>;

// A new, unconnected context holding a copy of the native client of
// `client` (none when null). No input or output.
CardsContext make_cards_context(const VelkClientObject* client);

// The connected registry handle, connecting it first when needed (the
// interpreter lock released while connecting). Throws the connection's
// VelkError, leaving the context unconnected.
const client::Cards& connected_cards(const CardsContext& context);

}  // namespace velk::python
