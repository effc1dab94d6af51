#pragma once

// The Python class `CardEnvelope` of velk.state: one complete card envelope,
// immutable, with the exact reference of its card and the aliases it was
// validated under (none for an envelope read from the registry).

#include <Python.h>

#include <string>
#include <vector>

#include "cards/card.hpp"
#include "python/binding/binding.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

struct CardEnvelopeObject {
  cards::Card envelope;
  spec::CardRef card_ref;
  std::vector<std::string> aliases;
};

template <>
const ClassSpec& class_spec<CardEnvelopeObject>();

void add_card_envelope_class(PyObject* module);

}  // namespace velk::python
