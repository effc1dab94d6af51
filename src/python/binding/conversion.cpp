#include "python/binding/conversion.hpp"

#include <limits>

#include "python/binding/type_name.hpp"

namespace velk::python {

std::string FromPython<std::string>::convert(PyObject* object) {
  if (!PyUnicode_Check(object)) throw_not_an_instance(object, "str");
  return std::string(utf8_view(object));
}

std::int64_t FromPython<std::int64_t>::convert(PyObject* object) {
  const long long value = PyLong_AsLongLong(object);
  if (value == -1 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return value;
}

std::uint32_t FromPython<std::uint32_t>::convert(PyObject* object) {
  const std::int64_t value = FromPython<std::int64_t>::convert(object);
  if (value < 0) throw PythonError::with_message(PyExc_OverflowError, "number too small to fit in target type");
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw PythonError::with_message(PyExc_OverflowError, "number too large to fit in target type");
  }
  return static_cast<std::uint32_t>(value);
}

std::uint64_t FromPython<std::uint64_t>::convert(PyObject* object) {
  Ref integer = Ref::checked(PyNumber_Index(object));
  const unsigned long long value = PyLong_AsUnsignedLongLong(integer.get());
  if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return value;
}

bool FromPython<bool>::convert(PyObject* object) {
  if (!PyBool_Check(object)) throw_not_an_instance(object, "bool");
  return object == Py_True;
}

double FromPython<double>::convert(PyObject* object) {
  const double value = PyFloat_AsDouble(object);
  if (value == -1.0 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return value;
}

std::vector<std::string> FromPython<std::vector<std::string>>::convert(PyObject* object) {
  if (PyUnicode_Check(object)) throw_type_error(kTextForSequenceMessage);
  if (PySequence_Check(object) == 0) throw_not_an_instance(object, "Sequence");
  std::vector<std::string> texts;
  const Py_ssize_t size = PySequence_Size(object);
  if (size < 0) {
    PyErr_Clear();  // the length only reserves room
  } else {
    texts.reserve(static_cast<std::size_t>(size));
  }
  Ref iterator = Ref::checked(PyObject_GetIter(object));
  while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
    texts.push_back(FromPython<std::string>::convert(item.get()));
  }
  if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return texts;
}

}  // namespace velk::python
