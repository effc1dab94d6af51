#pragma once

// The walk over a Python value that the conversions to a JSON value and to a
// buffered value share: scalars, bytes, lists and tuples, dicts, and other
// objects through `model_dump()` (else their str()). `Target` builds the
// result:
//
//   struct Target {
//     using Value = ...;
//     using Map = ...;                                  // a dict being built
//     static Value null_value();
//     static Value boolean(bool value);
//     static Value unsigned_integer(std::uint64_t value);
//     static Value signed_integer(std::int64_t value);
//     static Value floating(double value);              // finite only
//     static Value text(std::string value);
//     static Value bytes(std::string_view value);
//     static Value array(std::vector<Value> elements);
//     using Key = ...;                                  // a dict key, converted first
//     static Map empty_map();
//     template <typename Walk>
//     static Key key(PyObject* key, Walk& walk);
//     static void add_member(Map& map, Key key, Value value);
//     static Value map_value(Map map);
//   };
//
// Python failures are thrown as PythonError. A value nested deeper than
// json::kMaxValueDepth or holding a reference cycle is refused with the
// VelkError "JSON conversion failed" (code VELK_SPEC_500_INTERNAL) instead
// of exhausting the stack. A dict that changes size while it is walked is an
// internal fault (a Panic).

#include <Python.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/json/value_depth.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/convert/pending_error.hpp"

namespace velk::python {

// The str() of a Python object.
std::string python_str_of(PyObject* object);

template <typename Target>
class PyValueWalk {
 public:
  using Value = typename Target::Value;

  Value value(PyObject* object) {
    if (object == Py_None) return Target::null_value();
    if (PyBool_Check(object)) return Target::boolean(object == Py_True);
    if (PyLong_Check(object)) return integer(object);
    if (PyFloat_Check(object)) return floating(object);
    if (PyUnicode_Check(object)) return Target::text(std::string(utf8_view(object)));
    if (PyBytes_Check(object)) return bytes(object);
    if (PyList_Check(object)) return list(object);
    if (PyTuple_Check(object)) return tuple(object);
    if (PyDict_Check(object)) return dict(object);
    return other(object);
  }

  Value dict(PyObject* dict) {
    Visit visit(path_, dict);
    auto map = Target::empty_map();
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
      auto converted_key = Target::key(held_key.get(), *this);
      Value converted = value(held_item.get());
      Target::add_member(map, std::move(converted_key), std::move(converted));
    }
    return Target::map_value(std::move(map));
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

  // An int in the signed 64-bit range (others fail with the interpreter's
  // OverflowError); non-negative ones are unsigned.
  static Value integer(PyObject* object) {
    const long long value = PyLong_AsLongLong(object);
    if (value == -1 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
    if (value >= 0) return Target::unsigned_integer(static_cast<std::uint64_t>(value));
    return Target::signed_integer(static_cast<std::int64_t>(value));
  }

  // NaN and the infinities become null.
  static Value floating(PyObject* object) {
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred() != nullptr) PythonError::throw_pending();
    if (!std::isfinite(value)) return Target::null_value();
    return Target::floating(value);
  }

  static Value bytes(PyObject* object) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(object, &data, &size) != 0) PythonError::throw_pending();
    return Target::bytes(std::string_view(data, static_cast<std::size_t>(size)));
  }

  // Walked by index: converting an item may run Python code that changes
  // the list, so its size is read again at every step.
  Value list(PyObject* list) {
    Visit visit(path_, list);
    std::vector<Value> elements;
    for (Py_ssize_t i = 0; i < PyList_Size(list); ++i) {
      Ref item = Ref::borrow(PyList_GetItem(list, i));
      if (!item) PythonError::throw_pending();
      elements.push_back(value(item.get()));
    }
    return Target::array(std::move(elements));
  }

  Value tuple(PyObject* tuple) {
    Visit visit(path_, tuple);
    std::vector<Value> elements;
    const Py_ssize_t size = PyTuple_Size(tuple);
    for (Py_ssize_t i = 0; i < size; ++i) {
      PyObject* item = PyTuple_GetItem(tuple, i);
      if (item == nullptr) PythonError::throw_pending();
      elements.push_back(value(item));
    }
    return Target::array(std::move(elements));
  }

  // Pydantic models and the like: the value of `model_dump()`, else str().
  Value other(PyObject* object) {
    Visit visit(path_, object);
    if (Ref dumped = Ref::steal(PyObject_CallMethod(object, "model_dump", nullptr))) return value(dumped.get());
    discard_pending_error();
    return Target::text(python_str_of(object));
  }

  std::vector<PyObject*> path_;
};

}  // namespace velk::python
