#include "python/errors/details_conversion.hpp"

#include <cmath>
#include <string>

#include "python/binding/conversion.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

Json sequence_to_json(PyObject* sequence, Py_ssize_t size, PyObject* (*item_at)(PyObject*, Py_ssize_t)) {
  Json array = Json::array();
  for (Py_ssize_t index = 0; index < size; ++index) array.push_back(details_to_json(item_at(sequence, index)));
  return array;
}

Json dict_to_json(PyObject* dict) {
  Json object = Json::object();
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(dict, &position, &key, &value) != 0) {
    Ref key_text = PyUnicode_Check(key) ? Ref::borrow(key) : Ref::checked(PyObject_Str(key));
    std::string name(utf8_view(key_text.get()));
    Ref held_value = Ref::borrow(value);
    object[name] = details_to_json(held_value.get());
  }
  return object;
}

Json other_to_json(PyObject* object) {
  if (Ref dumped = Ref::steal(PyObject_CallMethod(object, "model_dump", nullptr))) {
    return details_to_json(dumped.get());
  }
  PyErr_Clear();
  Ref text = Ref::checked(PyObject_Str(object));
  return Json(std::string(utf8_view(text.get())));
}

}  // namespace

Json details_to_json(PyObject* object) {
  if (object == Py_None) return nullptr;
  if (PyBool_Check(object)) return object == Py_True;
  if (PyLong_Check(object)) {
    const long long value = PyLong_AsLongLong(object);
    if (value == -1 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return value;
  }
  if (PyFloat_Check(object)) {
    const double value = PyFloat_AsDouble(object);
    return std::isfinite(value) ? Json(value) : Json(nullptr);
  }
  if (PyUnicode_Check(object)) return std::string(utf8_view(object));
  if (PyBytes_Check(object)) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(object, &data, &size) != 0) PythonError::throw_pending();
    Json array = Json::array();
    for (Py_ssize_t index = 0; index < size; ++index) array.push_back(static_cast<unsigned char>(data[index]));
    return array;
  }
  if (PyList_Check(object)) return sequence_to_json(object, PyList_Size(object), &PyList_GetItem);
  if (PyTuple_Check(object)) return sequence_to_json(object, PyTuple_Size(object), &PyTuple_GetItem);
  if (PyDict_Check(object)) return dict_to_json(object);
  return other_to_json(object);
}

Ref details_to_python(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return Ref::borrow(Py_None);
    case Json::value_t::boolean:
      return to_python(value.get<bool>());
    case Json::value_t::number_unsigned:
      return to_python(value.get<std::uint64_t>());
    case Json::value_t::number_integer:
      return to_python(value.get<std::int64_t>());
    case Json::value_t::number_float:
      return to_python(value.get<double>());
    case Json::value_t::string:
      return to_python(value.get_ref<const std::string&>());
    case Json::value_t::array: {
      Ref list = Ref::checked(PyList_New(0));
      for (const Json& item : value) {
        if (PyList_Append(list.get(), details_to_python(item).get()) != 0) PythonError::throw_pending();
      }
      return list;
    }
    case Json::value_t::object: {
      Ref dict = Ref::checked(PyDict_New());
      for (const auto& [key, member] : value.items()) {
        Ref converted = details_to_python(member);
        if (PyDict_SetItem(dict.get(), to_python(key).get(), converted.get()) != 0) PythonError::throw_pending();
      }
      return dict;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
      break;
  }
  return Ref::borrow(Py_None);
}

}  // namespace velk::python
