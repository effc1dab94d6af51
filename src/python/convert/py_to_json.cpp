#include "python/convert/py_to_json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/json/value_depth.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/pending_error.hpp"
#include "python/errors/boundary_errors.hpp"

namespace velk::python {
namespace {

std::string str_of(PyObject* object) {
  Ref text = Ref::checked(PyObject_Str(object));
  return std::string(utf8_view(text.get()));
}

class PyToJson {
 public:
  Json value(PyObject* object) {
    if (object == Py_None) return nullptr;
    if (PyBool_Check(object)) return object == Py_True;
    if (PyLong_Check(object)) return integer(object);
    if (PyFloat_Check(object)) return floating(object);
    if (PyUnicode_Check(object)) return std::string(utf8_view(object));
    if (PyBytes_Check(object)) return bytes(object);
    if (PyList_Check(object)) return list(object);
    if (PyTuple_Check(object)) return tuple(object);
    if (PyDict_Check(object)) return dict(object);
    return other(object);
  }

  Json dict(PyObject* dict) {
    Visit visit(path_, dict);
    Json map = Json::object();
    const Py_ssize_t size = PyDict_Size(dict);
    Py_ssize_t position = 0;
    Py_ssize_t walked = 0;
    PyObject* key = nullptr;
    PyObject* item = nullptr;
    while (true) {
      if (PyDict_Size(dict) != size) throw Panic("dictionary changed size during iteration");
      if (PyDict_Next(dict, &position, &key, &item) == 0) break;
      if (++walked > size) throw Panic("dictionary changed size during iteration");
      // Converting a value may run Python code that drops the dict's entries.
      Ref held_key = Ref::borrow(key);
      Ref held_item = Ref::borrow(item);
      std::string key_text = PyUnicode_Check(key) ? std::string(utf8_view(key)) : str_of(key);
      Json converted = value(held_item.get());
      map[key_text] = std::move(converted);
    }
    return map;
  }

 private:
  // The containers (and objects followed through model_dump) being converted,
  // from the outermost in; one entry per nesting level.
  class Visit {
   public:
    Visit(std::vector<PyObject*>& path, PyObject* object) : path_(path) {
      if (std::find(path.begin(), path.end(), object) != path.end()) {
        throw internal_error_with_source("JSON conversion failed", "Python value contains a reference cycle");
      }
      if (path.size() >= static_cast<std::size_t>(json::kMaxValueDepth)) {
        throw internal_error_with_source(
            "JSON conversion failed",
            "Python value nested deeper than " + std::to_string(json::kMaxValueDepth) + " levels");
      }
      path.push_back(object);
    }
    ~Visit() { path_.pop_back(); }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

   private:
    std::vector<PyObject*>& path_;
  };

  static Json integer(PyObject* object) {
    const long long value = PyLong_AsLongLong(object);
    if (value == -1 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
    if (value >= 0) return static_cast<std::uint64_t>(value);
    return static_cast<std::int64_t>(value);
  }

  static Json floating(PyObject* object) {
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
    if (!std::isfinite(value)) return nullptr;
    return value;
  }

  static Json bytes(PyObject* object) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(object, &data, &size) != 0) PythonError::throw_pending();
    Json array = Json::array();
    for (Py_ssize_t i = 0; i < size; ++i) array.push_back(static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])));
    return array;
  }

  // Walked by index: converting an item may run Python code that changes
  // the list, so its size is read again at every step.
  Json list(PyObject* list) {
    Visit visit(path_, list);
    Json array = Json::array();
    for (Py_ssize_t i = 0; i < PyList_Size(list); ++i) {
      Ref item = Ref::borrow(PyList_GetItem(list, i));
      if (!item) PythonError::throw_pending();
      array.push_back(value(item.get()));
    }
    return array;
  }

  Json tuple(PyObject* tuple) {
    Visit visit(path_, tuple);
    Json array = Json::array();
    const Py_ssize_t size = PyTuple_Size(tuple);
    for (Py_ssize_t i = 0; i < size; ++i) {
      PyObject* item = PyTuple_GetItem(tuple, i);
      if (item == nullptr) PythonError::throw_pending();
      array.push_back(value(item));
    }
    return array;
  }

  // Pydantic models and the like: the value of `model_dump()`, else str().
  Json other(PyObject* object) {
    Visit visit(path_, object);
    if (Ref dumped = Ref::steal(PyObject_CallMethod(object, "model_dump", nullptr))) return value(dumped.get());
    discard_pending_error();
    return str_of(object);
  }

  std::vector<PyObject*> path_;
};

}  // namespace

Json py_to_json_value(PyObject* object) { return PyToJson().value(object); }

Json py_dict_to_json_map(PyObject* dict) { return PyToJson().dict(dict); }

}  // namespace velk::python
