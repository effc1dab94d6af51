#pragma once

#include <Python.h>

#include <string_view>

namespace velk::python {

// The four exception classes, each created once per process on first need
// and shared by every module that exposes them. A class the interpreter
// refuses to create is an internal fault of the call that needed it.
PyObject* velk_error_class();
PyObject* agent_error_class();
PyObject* tool_error_class();
PyObject* session_error_class();

// The class an error of the given code is raised as: AgentError for
// "VELK_AGENT_" and "DRUNE_AGENT_", ToolError for "VELK_TOOL_" and
// "DRUNE_TOOL_", SessionError for "VELK_SESSION_" and "DRUNE_SESSION_",
// VelkError for any other code.
PyObject* exception_class_for_code(std::string_view code);

}  // namespace velk::python
