#include "python/binding/type_name.hpp"

#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

std::string type_name(PyObject* object) {
  Ref name = Ref::steal(PyType_GetName(Py_TYPE(object)));
  if (name) {
    Py_ssize_t size = 0;
    if (const char* data = PyUnicode_AsUTF8AndSize(name.get(), &size)) {
      return std::string(data, static_cast<std::size_t>(size));
    }
  }
  PyErr_Clear();
  return "<failed to extract type name>";
}

std::string not_an_instance_message(PyObject* object, std::string_view expected) {
  std::string message = "'";
  if (object == Py_None) {
    message += "None' is not an instance of '";
  } else {
    message += type_name(object);
    message += "' object is not an instance of '";
  }
  message.append(expected);
  message += "'";
  return message;
}

void throw_not_an_instance(PyObject* object, std::string_view expected) {
  throw_type_error(not_an_instance_message(object, expected));
}

}  // namespace velk::python
