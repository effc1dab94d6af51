#pragma once

// The read-only results of a registration and a hydration in velk.cards:
// `RegistrationOutcome` (one card's outcome), `RegistrationReceipt` (the
// root and the dependency-first outcomes) and `HydrationSummary` (one
// published bundle). Python code cannot construct them; every getter builds
// a new value.

#include <Python.h>

#include "client/registry/hydration.hpp"
#include "client/registry/registration_reply.hpp"
#include "client/registry/registration_saga.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<client::CardRegistrationOutcome>();
template <>
const ClassSpec& class_spec<client::RegistrationResult>();
template <>
const ClassSpec& class_spec<client::HydrationSummary>();

void add_registration_outcome_class(PyObject* module);
void add_registration_receipt_class(PyObject* module);
void add_hydration_summary_class(PyObject* module);

}  // namespace velk::python
