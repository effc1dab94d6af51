#include "python/observe/plain_features.hpp"

#include <cmath>
#include <string_view>

#include "spec/verifier/drift_spec.hpp"

namespace velk::python {
namespace {

using gandrel::observe::FeatureValue;

std::optional<std::string_view> exact_text(PyObject* object) {
  if (!PyUnicode_CheckExact(object)) return std::nullopt;
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(object, &size);
  if (data == nullptr) {
    // Lone surrogates: the JSON text path reports them.
    PyErr_Clear();
    return std::nullopt;
  }
  return std::string_view(data, static_cast<std::size_t>(size));
}

std::optional<FeatureValue> plain_value(PyObject* value) {
  if (value == Py_True) return FeatureValue(true);
  if (value == Py_False) return FeatureValue(false);
  if (PyLong_CheckExact(value)) {
    int overflow = 0;
    const long long integer = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (overflow != 0 || integer < -gandrel::observe::kExactFloatIntegerLimit ||
        integer > gandrel::observe::kExactFloatIntegerLimit) {
      return std::nullopt;
    }
    return FeatureValue(static_cast<std::int64_t>(integer));
  }
  if (PyFloat_CheckExact(value)) {
    const double number = PyFloat_AsDouble(value);
    if (!std::isfinite(number)) return std::nullopt;
    return FeatureValue(number);
  }
  if (const std::optional<std::string_view> text = exact_text(value)) return FeatureValue(std::string(*text));
  return std::nullopt;
}

}  // namespace

std::optional<gandrel::observe::FeatureMap> plain_feature_map(PyObject* features) {
  if (!PyDict_CheckExact(features) || PyDict_Size(features) == 0) return std::nullopt;
  gandrel::observe::FeatureMap map;
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(features, &position, &key, &value)) {
    const std::optional<std::string_view> name = exact_text(key);
    if (!name || !spec::is_feature_name(*name)) return std::nullopt;
    std::optional<FeatureValue> feature = plain_value(value);
    if (!feature) return std::nullopt;
    map.emplace(std::string(*name), std::move(*feature));
  }
  return map;
}

}  // namespace velk::python
