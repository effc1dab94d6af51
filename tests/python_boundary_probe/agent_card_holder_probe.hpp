#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds functions that build an AgentCard holder with its hydrated Prompt
// card slot filled, as the hydrated state does, and that clear one as the
// cycle collector does.
void add_agent_card_holder_probe(PyObject* module);

}  // namespace velk::boundary_probe
