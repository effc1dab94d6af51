#pragma once

// The drift features of a plain dict read straight from its Python objects,
// without writing and reading JSON text in between.

#include <Python.h>

#include <optional>

#include "gandrel/observe/feature_map.hpp"

namespace velk::python {

// The feature map of an exact `dict` whose keys are all exact `str` feature
// names and whose values are all exact `bool`, `int` within ±2^53, finite
// `float` or `str`: the map the JSON text of the dict reads as. Nothing for
// an empty dict, any other object or any other member: the caller takes the
// JSON text path, which reports every refusal. Never raises.
std::optional<gandrel::observe::FeatureMap> plain_feature_map(PyObject* features);

}  // namespace velk::python
