#include "python/convert/py_value_walk.hpp"

namespace velk::python {

std::string python_str_of(PyObject* object) {
  Ref text = Ref::checked(PyObject_Str(object));
  return std::string(utf8_view(text.get()));
}

}  // namespace velk::python
