#pragma once

// The Python class `MockProvider` of velk.agent: a handle on one native mock
// provider client. Copies of the client share its answer queue, so an agent
// holding a copy consumes the answers queued through the Python object, and
// answers pushed later reach it too.

#include <Python.h>

#include "drune/providers/mock_provider.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<drune::MockProvider>();

// A copy of the client a `MockProvider` object holds (sharing its queue),
// taken under a shared borrow; any other object is refused with the
// TypeError naming the argument "mock_provider".
drune::MockProvider mock_provider_from_python(PyObject* object);

}  // namespace velk::python
