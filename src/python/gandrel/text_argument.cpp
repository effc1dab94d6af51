#include "python/gandrel/text_argument.hpp"

#include "python/binding/python_error.hpp"
#include "python/binding/type_name.hpp"

namespace velk::python {

TextArgument FromPython<TextArgument>::convert(PyObject* object) {
  if (!PyUnicode_Check(object)) throw_not_an_instance(object, "str");
  return TextArgument{Ref::borrow(object), utf8_view(object)};
}

}  // namespace velk::python
