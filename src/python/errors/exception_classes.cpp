#include "python/errors/exception_classes.hpp"

#include <array>
#include <string>

#include "python/binding/conversion.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/exception_text.hpp"

namespace velk::python {
namespace {

struct AttributeType {
  const char* name;
  const char* type;
};

// The attributes every raised Velk error carries (build_problem_instance
// sets them), with the types of their values. The base class lists them as
// its annotations, from which the type stubs declare them.
constexpr std::array<AttributeType, 8> kErrorAttributes{{{"code", "str"},
                                                         {"message", "str"},
                                                         {"title", "str"},
                                                         {"status", "int"},
                                                         {"detail", "str"},
                                                         {"remediation", "str"},
                                                         {"type", "str"},
                                                         {"details", "dict[str, Any]"}}};

struct ClassDefinition {
  const char* qualified_name;
  const char* doc;
  bool annotated;
};

constexpr ClassDefinition kVelkError{"velk._velk.VelkError", "Base Python exception for structured Velk errors.", true};
constexpr ClassDefinition kAgentError{"velk._velk.AgentError", "Agent Velk error.", false};
constexpr ClassDefinition kToolError{"velk._velk.ToolError", "Tool Velk error.", false};
constexpr ClassDefinition kSessionError{"velk._velk.SessionError", "Session Velk error.", false};

// The class namespace holding `__annotations__`.
Ref annotated_namespace() {
  Ref annotations = Ref::checked(PyDict_New());
  for (const AttributeType& attribute : kErrorAttributes) {
    Ref type = to_python(std::string(attribute.type));
    if (PyDict_SetItemString(annotations.get(), attribute.name, type.get()) != 0) PythonError::throw_pending();
  }
  Ref names = Ref::checked(PyDict_New());
  if (PyDict_SetItemString(names.get(), "__annotations__", annotations.get()) != 0) PythonError::throw_pending();
  return names;
}

// Kept for the life of the process.
PyObject* create_class(const ClassDefinition& definition, PyObject* base) {
  std::string text = "Failed to initialize new exception type.";
  try {
    const Ref names = definition.annotated ? annotated_namespace() : Ref();
    PyObject* type = PyErr_NewExceptionWithDoc(definition.qualified_name, definition.doc, base, names.get());
    if (type != nullptr) return type;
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
