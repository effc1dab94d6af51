#include "python/data/data_arguments.hpp"

#include "python/binding/type_name.hpp"

namespace velk::python {

KeywordDict FromPython<KeywordDict>::convert(PyObject* object) {
  if (!PyDict_Check(object)) throw_type_error(not_an_instance_message(object, "PyDict"));
  return KeywordDict{Ref::borrow(object)};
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
