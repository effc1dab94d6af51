#include "python/observe/plain_json.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"

namespace velk::python {
namespace {

constexpr int kMaxPlainDepth = 32;

bool append_value(std::string& out, PyObject* value, int depth);

bool append_text(std::string& out, PyObject* object) {
  if (!PyUnicode_CheckExact(object)) return false;
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(object, &size);
  if (data == nullptr) {
    // Lone surrogates: the json.dumps path reports them.
    PyErr_Clear();
    return false;
  }
  json::append_json_string(out, std::string_view(data, static_cast<std::size_t>(size)));
  return true;
}

bool append_integer(std::string& out, PyObject* value) {
  int overflow = 0;
  const long long integer = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (overflow != 0) return false;
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, integer);
  out.append(digits, written.ptr);
  return true;
}

bool append_object(std::string& out, PyObject* object, int depth) {
  out += '{';
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* member = nullptr;
  bool first = true;
  while (PyDict_Next(object, &position, &key, &member)) {
    if (!first) out += ',';
    first = false;
    if (!append_text(out, key)) return false;
    out += ':';
    if (!append_value(out, member, depth)) return false;
  }
  out += '}';
  return true;
}

bool append_array(std::string& out, PyObject* list, int depth) {
  out += '[';
  const Py_ssize_t size = PyList_Size(list);
  for (Py_ssize_t i = 0; i < size; ++i) {
    if (i > 0) out += ',';
    if (!append_value(out, PyList_GetItem(list, i), depth)) return false;
  }
  out += ']';
  return true;
}

bool append_value(std::string& out, PyObject* value, int depth) {
  if (value == Py_None) {
    out += "null";
    return true;
  }
  if (value == Py_True || value == Py_False) {
    out += value == Py_True ? "true" : "false";
    return true;
  }
  if (PyLong_CheckExact(value)) return append_integer(out, value);
  if (PyFloat_CheckExact(value)) {
    const double number = PyFloat_AsDouble(value);
    if (!std::isfinite(number)) return false;
    json::append_f64_json_text(out, number);
    return true;
  }
  if (PyUnicode_CheckExact(value)) return append_text(out, value);
  if (depth >= kMaxPlainDepth) return false;
  if (PyDict_CheckExact(value)) return append_object(out, value, depth + 1);
  if (PyList_CheckExact(value)) return append_array(out, value, depth + 1);
  return false;
}

}  // namespace

std::optional<std::string> plain_json_object_text(PyObject* object) {
  if (!PyDict_CheckExact(object)) return std::nullopt;
  std::string text;
  if (!append_object(text, object, 1)) return std::nullopt;
  return text;
}

}  // namespace velk::python
