#pragma once

// The argument conversions the Agent constructor and methods share. Each
// refusal is the boundary's TypeError naming the argument ("argument
// '<name>': ...").

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/agent_tool.hpp"
#include "net/http/sensitive_text.hpp"
#include "python/agent/agent_metadata.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// Whether the argument was given: neither left out (null) nor None.
bool agent_argument_given(PyObject* object);

// Absent (null or None) or a str.
std::optional<std::string> text_argument(PyObject* object, std::string_view name);

// The same for a secret, held in text that is zeroed when released.
std::optional<net::SensitiveText> secret_text_argument(PyObject* object, std::string_view name);

// Absent or a dict, returned as given.
PyObject* dict_argument(PyObject* object, std::string_view name);

// Absent or a dict whose keys and values are all str.
std::optional<AgentMetadataMap> text_dict_argument(PyObject* object, std::string_view name);

// The elements of a sequence that is not a str, in order.
std::vector<Ref> tool_objects_argument(PyObject* object, std::string_view name);

// Each tool object read by tool_from_python in order; the first refusal is
// thrown.
std::vector<agent::AgentToolHandle> agent_tools_from_python(const std::vector<Ref>& objects);

}  // namespace velk::python
