#pragma once

// The constructor of `AgentCard`.

#include <Python.h>

#include "python/cards/agent_card_class.hpp"
#include "python/cards/prompt_reference_class.hpp"

namespace velk::python {

// AgentCard(prompt, *, execution_route, space=None, name=None, version=None,
// uid=None, labels=None, annotations=None). The arguments are converted in
// that order (each refusal the TypeError naming it; execution_route must be
// a dict), then: the labels and annotations checked, the workspace defaults
// of the Agent kind applied, the prompt slot copied, the route read, the
// built-in identity defaults filled (space "default", name "agent", version
// "0.1.0", a new UUIDv7 uid; a given text, even empty, is kept), and the
// whole card checked once as its envelope would be (validate_card_metadata).
AgentCardObject make_agent_card(const PromptReferenceObject& prompt, PyObject* execution_route, PyObject* space,
                                PyObject* name, PyObject* version, PyObject* uid, PyObject* labels,
                                PyObject* annotations);

}  // namespace velk::python
