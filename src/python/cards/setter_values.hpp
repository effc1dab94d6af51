#pragma once

// The values the card holders' property setters take.

#include <Python.h>

#include <string>

#include "python/agent/agent_arguments.hpp"

namespace velk::python {

// A text, refused as the argument "value" otherwise.
std::string setter_text(PyObject* value);

// A dict of texts; None is refused as any other value that is not a dict.
AgentMetadataMap setter_text_dict(PyObject* value);

}  // namespace velk::python
