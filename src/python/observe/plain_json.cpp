#include "python/observe/plain_json.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/text_output.hpp"

namespace velk::python {
namespace {

constexpr int kMaxPlainDepth = 32;

bool append_value(json::TextOutput& out, PyObject* value, int depth);

bool append_text(json::TextOutput& out, PyObject* object) {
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

bool append_integer(json::TextOutput& out, PyObject* value) {
  int overflow = 0;
  const long long integer = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (overflow != 0) return false;
  constexpr std::size_t kMaxDigits = 20;  // "-9223372036854775808"
  char* const digits = out.room(kMaxDigits);
  out.advance(std::to_chars(digits, digits + kMaxDigits, integer).ptr);
  return true;
}

bool append_object(json::TextOutput& out, PyObject* object, int depth) {
  out.put('{');
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* member = nullptr;
  bool first = true;
  while (PyDict_Next(object, &position, &key, &member)) {
    if (!first) out.put(',');
    first = false;
    if (!append_text(out, key)) return false;
    out.put(':');
    if (!append_value(out, member, depth)) return false;
  }
  out.put('}');
  return true;
}

bool append_array(json::TextOutput& out, PyObject* list, int depth) {
  out.put('[');
  const Py_ssize_t size = PyList_Size(list);
  for (Py_ssize_t i = 0; i < size; ++i) {
    if (i > 0) out.put(',');
    if (!append_value(out, PyList_GetItem(list, i), depth)) return false;
  }
  out.put(']');
  return true;
}

bool append_value(json::TextOutput& out, PyObject* value, int depth) {
  if (value == Py_None) {
    out.put("null");
    return true;
  }
  if (value == Py_True || value == Py_False) {
    out.put(value == Py_True ? "true" : "false");
    return true;
  }
  if (PyLong_CheckExact(value)) return append_integer(out, value);
  if (PyFloat_CheckExact(value)) {
    const double number = PyFloat_AsDouble(value);
    if (!std::isfinite(number)) return false;
    out.append_to_string([number](std::string& text) { json::append_f64_json_text(text, number); });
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
  {
    json::TextOutput out(text);
    if (!append_object(out, object, 1)) return std::nullopt;
  }
  return text;
}

}  // namespace velk::python
