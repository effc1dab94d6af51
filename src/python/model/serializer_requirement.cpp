#include "python/model/serializer_requirement.hpp"

#include <Python.h>

#include <string>

#include "python/binding/ref.hpp"
#include "python/model/model_errors.hpp"

namespace velk::python {

void require_serializer_modules(const SerializerRequirement& requirement) {
  for (std::string_view module : requirement.modules) {
    Ref imported = Ref::steal(PyImport_ImportModule(std::string(module).c_str()));
    if (imported) continue;
    PyErr_Clear();
    throw serializer_unavailable_error("velk[" + std::string(requirement.extra) +
                                       "] (missing import: " + std::string(module) + ")");
  }
}

}  // namespace velk::python
