#pragma once

// What the Python administration handles share: the optional client
// argument and the refusal of an argument that does not fit its record.

#include <Python.h>

#include <optional>
#include <string_view>

#include "base/id/uuid.hpp"
#include "client/velk_client.hpp"
#include "python/submodules/velk_client_class.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The native client of an optional `client` argument.
std::optional<client::VelkClient> handle_client_argument(const VelkClientObject* client);

// Validation "<field> does not match the wire contract" {field, category:
// "Data"}: the reader's own message is never passed on.
spec::VelkError wire_contract_error(std::string_view field);

// The JSON value of a request argument; a Python exception raised while it
// is converted is raised as the VelkError it stands for.
Json request_json_value(PyObject* request);

// Overwrites every string of the value with zeros: what a caller's request
// held, secrets included, once it has been read.
void wipe_json_texts(Json& value) noexcept;

// A UUID in any of its four text forms, else wire_contract_error(field).
id::Uuid uuid_argument(std::string_view text, std::string_view field);

}  // namespace velk::python
