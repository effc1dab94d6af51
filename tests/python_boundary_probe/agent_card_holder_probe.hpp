#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds a function that builds an AgentCard holder with its hydrated Prompt
// card slot filled, as the hydrated state does.
void add_agent_card_holder_probe(PyObject* module);

}  // namespace velk::boundary_probe
