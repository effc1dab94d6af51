#pragma once

// The Python objects of velk.prompt over one rendered native request
// (`ProviderRequest`) and one provider-native response (`ProviderResponse`).
// Each holds a shared, reference-counted handle on a value nobody changes
// once it is shared; every view made from an object holds the same handle,
// so views outlive the object and nothing is copied.

#include <Python.h>

#include <memory>
#include <string_view>

#include "drune/envelope/provider_request.hpp"
#include "drune/envelope/provider_response.hpp"
#include "python/binding/binding.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

using SharedProviderRequest = std::shared_ptr<const drune::ProviderRequest>;
using SharedProviderResponse = std::shared_ptr<const drune::ProviderResponse>;

// The native value of a Python `ProviderRequest` object.
struct ProviderRequestObject {
  SharedProviderRequest request;
};

// The native value of a Python `ProviderResponse` object.
struct ProviderResponseObject {
  SharedProviderResponse response;
};

template <>
const ClassSpec& class_spec<ProviderRequestObject>();
template <>
const ClassSpec& class_spec<ProviderResponseObject>();

// A new `ProviderRequest` object holding the handle (no copy).
Ref provider_request_into_python(SharedProviderRequest request);
// A new `ProviderResponse` object holding the handle (no copy).
Ref provider_response_into_python(SharedProviderResponse response);

// The native request a Python value stands for: a copy of the request a
// `ProviderRequest` object holds, or the envelope read from the JSON value
// of any other object ({"provider": kind, "body": body} in either order, or
// [kind, body]). A refusal is a ReadError (raised as "JSON conversion
// failed" with the refusal under `source`); a Python failure while
// converting the value is raised as the VelkError it stands for.
drune::ProviderRequest provider_request_from_python(PyObject* value);

// The provider-mismatch error of a typed view asked of another dialect:
// "provider response is '<actual>', not '<expected>'", with the details
// {"expected", "actual"}.
spec::VelkError wrong_provider_error(std::string_view expected, const drune::ProviderName& actual);

}  // namespace velk::python
