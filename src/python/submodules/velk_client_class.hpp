#pragma once

// The Python class `VelkClient` of velk.client: one authenticated platform
// client. The object never changes once built; the native client it holds is
// a cheap handle whose copies share its connection pool and token cache, so
// handles and delegated clients made from it share them too.

#include <Python.h>

#include <string>
#include <string_view>

#include "client/velk_client.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

struct VelkClientObject {
  client::VelkClient client;
  // As resolved when the client was built.
  std::string server_url;
  std::string grpc_url;
};

template <>
const ClassSpec& class_spec<VelkClientObject>();

// A copy of the native client of a `VelkClient` object (or of a subclass),
// taken under a shared borrow; any other object is refused with the
// TypeError naming the argument.
client::VelkClient velk_client_from_python(PyObject* object, std::string_view argument);

void add_velk_client_class(PyObject* client);

}  // namespace velk::python
