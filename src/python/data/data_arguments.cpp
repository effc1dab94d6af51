#include "python/data/data_arguments.hpp"

#include "python/binding/type_name.hpp"

namespace velk::python {

KeywordDict FromPython<KeywordDict>::convert(PyObject* object) {
  if (!PyDict_Check(object)) throw_type_error(not_an_instance_message(object, "PyDict"));
  return KeywordDict{Ref::borrow(object)};
}

bool is_numpy_bool(PyObject* object) {
  Ref type = Ref::borrow(reinterpret_cast<PyObject*>(Py_TYPE(object)));
  Ref module = Ref::steal(PyObject_GetAttrString(type.get(), "__module__"));
  Ref name = Ref::steal(PyObject_GetAttrString(type.get(), "__name__"));
  PyErr_Clear();
  if (!module || !name || !PyUnicode_Check(module.get()) || !PyUnicode_Check(name.get())) return false;
  return utf8_view(module.get()) == "numpy" && (utf8_view(name.get()) == "bool_" || utf8_view(name.get()) == "bool");
}

std::vector<std::int64_t> FromPython<std::vector<std::int64_t>>::convert(PyObject* object) {
  if (PyUnicode_Check(object)) throw_type_error(kTextForSequenceMessage);
  if (!PySequence_Check(object)) throw_type_error(not_an_instance_message(object, "Sequence"));
  Ref iterator = Ref::checked(PyObject_GetIter(object));
  std::vector<std::int64_t> values;
  while (PyObject* item = PyIter_Next(iterator.get())) {
    Ref owned = Ref::steal(item);
    values.push_back(FromPython<std::int64_t>::convert(owned.get()));
  }
  if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return values;
}

}  // namespace velk::python
