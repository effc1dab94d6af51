#pragma once

// What an SQL interface's connection hint may hold: where the queries run,
// never a credential, since the hint is stored and registered in the clear.

#include <string_view>

namespace velk::python {

// Whether the hint carries a password: the user information of a URL
// ("postgres://user:password@host"), or a "password=" or "pwd=" pair of a
// DSN, letter case ignored.
bool connection_hint_carries_password(std::string_view hint);

// Refuses a hint that carries a password or looks like a secret with
// DataValidation, telling to name an operator connection instead.
void require_credential_free_connection_hint(std::string_view hint);

}  // namespace velk::python
