#include "python/errors/exception_classes.hpp"

#include <string>

#include "python/binding/once_cell.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/exception_text.hpp"

namespace velk::python {
namespace {

struct ClassDefinition {
  const char* qualified_name;
  const char* doc;
};

constexpr ClassDefinition kVelkError{"velk._velk.VelkError", "Base Python exception for structured Velk errors."};
constexpr ClassDefinition kAgentError{"velk._velk.AgentError", "Agent Velk error."};
constexpr ClassDefinition kToolError{"velk._velk.ToolError", "Tool Velk error."};
constexpr ClassDefinition kSessionError{"velk._velk.SessionError", "Session Velk error."};

// Kept for the life of the process.
PyObject* create_class(const ClassDefinition& definition, PyObject* base) {
  PyObject* type = PyErr_NewExceptionWithDoc(definition.qualified_name, definition.doc, base, nullptr);
  if (type != nullptr) return type;
  std::string text = "Failed to initialize new exception type.";
  try {
    PythonError::throw_pending();
  } catch (const PythonError& error) {
    text += ": " + exception_text(error.value());
  }
  throw Panic(text);
}

PyObject* class_in(OnceCell<PyObject*>& cell, const ClassDefinition& definition, PyObject* (*base)()) {
  return cell.get_or_init([&] { return create_class(definition, base()); });
}

PyObject* exception_base() { return PyExc_Exception; }

bool starts_with_either(std::string_view code, std::string_view velk_prefix, std::string_view drune_prefix) {
  return code.starts_with(velk_prefix) || code.starts_with(drune_prefix);
}

}  // namespace

PyObject* velk_error_class() {
  static OnceCell<PyObject*> cell;
  return class_in(cell, kVelkError, &exception_base);
}

PyObject* agent_error_class() {
  static OnceCell<PyObject*> cell;
  return class_in(cell, kAgentError, &velk_error_class);
}

PyObject* tool_error_class() {
  static OnceCell<PyObject*> cell;
  return class_in(cell, kToolError, &velk_error_class);
}

PyObject* session_error_class() {
  static OnceCell<PyObject*> cell;
  return class_in(cell, kSessionError, &velk_error_class);
}

PyObject* exception_class_for_code(std::string_view code) {
  if (starts_with_either(code, "VELK_AGENT_", "DRUNE_AGENT_")) return agent_error_class();
  if (starts_with_either(code, "VELK_TOOL_", "DRUNE_TOOL_")) return tool_error_class();
  if (starts_with_either(code, "VELK_SESSION_", "DRUNE_SESSION_")) return session_error_class();
  return velk_error_class();
}

}  // namespace velk::python
