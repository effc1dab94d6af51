#pragma once

// The registration of a caller-owned card holder (`DataCard`, `ModelCard`,
// `PromptCard`): saved with its artifacts into a private working directory,
// sent with the caller's version intent instead of concrete server values,
// registered with its uploads, and given its server identity back. Behind
// `Cards.register` and the `register` of the typed views.

#include <Python.h>

#include <optional>

#include "client/registry/cards_handle.hpp"
#include "client/registry/registration_saga.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::python {

// Called with the interpreter lock held; releases it for the manifest and
// the registration. `version_bump` and `save_args` may be null (absent);
// `expected` is the typed view's kind. On success the card's uid, version,
// space (when the server gives one) and name are the server's, all of them
// or none. Throws VelkError (or the exception a holder method raised).
client::RegistrationResult register_card_holder(const client::Cards& cards, PyObject* card, PyObject* version_bump,
                                                PyObject* save_args, std::optional<spec::CardKind> expected);

}  // namespace velk::python
