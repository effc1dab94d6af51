#include "python/convert/sql_params.hpp"

#include <string_view>

#include "python/binding/python_error.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/conversion_failures.hpp"

namespace velk::python {
namespace {

SqlParam sql_param(PyObject* item, const std::string& label) {
  if (item == Py_None) return std::monostate{};
  if (PyBool_Check(item)) return item == Py_True;
  try {
    if (PyLong_Check(item)) return FromPython<std::int64_t>::convert(item);
    if (PyFloat_Check(item)) return FromPython<double>::convert(item);
    if (PyUnicode_Check(item)) {
      Ref text = Ref::checked(PyObject_Str(item));
      return std::string(utf8_view(text.get()));
    }
  } catch (const PythonError& error) {
    throw field_invalid_error(label, error);
  }
  throw field_invalid_error(label, "must be None, bool, int, float, or str");
}

}  // namespace

QueryParams FromPython<QueryParams>::convert(PyObject* object) {
  if (PyUnicode_Check(object)) throw_type_error(kTextForSequenceMessage);
  if (PySequence_Check(object) == 0) throw_not_an_instance(object, "Sequence");
  QueryParams params;
  const Py_ssize_t size = PySequence_Size(object);
  if (size < 0) {
    PyErr_Clear();  // the length only reserves room
  } else {
    params.items.reserve(static_cast<std::size_t>(size));
  }
  Ref iterator = Ref::checked(PyObject_GetIter(object));
  while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) params.items.push_back(std::move(item));
  if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return params;
}

std::vector<SqlParam> sql_params_from_python(const std::vector<Ref>& items) {
  std::vector<SqlParam> params;
  params.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    params.push_back(sql_param(items[i].get(), "params[" + std::to_string(i) + "]"));
  }
  return params;
}

}  // namespace velk::python
