#pragma once

// `Judgment` of velk._velk.observe: the read-only result of one direct
// verification, as the platform answered it.

#include <Python.h>

#include "client/platform_call/verification_call.hpp"
#include "python/binding/instance.hpp"

namespace velk::python {

struct JudgmentObject {
  client::Judgment judgment;
};

template <>
const ClassSpec& class_spec<JudgmentObject>();

void add_judgment_class(PyObject* module);

}  // namespace velk::python
