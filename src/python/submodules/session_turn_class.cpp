// The Python class `SessionTurn` (declared module velk.session) and the
// conversions of session turns between the loop and Python.
#include <optional>
#include <string>
#include <utility>

#include "agent/agent_loop_error.hpp"
#include "base/record/record.hpp"
#include "base/text/debug.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/agent_values.hpp"
#include "python/submodules/session_bridge.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

using agent::Role;
using agent::SessionTurn;

// The constructor's spellings of a role: the lowercase texts of the JSON
// form and the capitalised names of the `Role` values.
std::optional<Role> session_role_from_text(std::string_view text) {
  for (const Role role : {Role::System, Role::User, Role::Assistant, Role::Tool}) {
    if (text == agent::role_text(role) || text == agent::role_name(role)) return role;
  }
  return std::nullopt;
}

Role session_role_from_python(PyObject* role) {
  if (PyObject_TypeCheck(role, type_object<Role>())) return SharedBorrow<Role>(role).value();
  std::string text;
  try {
    text = FromPython<std::string>::convert(role);
  } catch (const PythonError& failure) {
    throw agent::invalid_argument_error("role", exception_text(failure.value()));
  }
  if (const std::optional<Role> known = session_role_from_text(text)) return *known;
  throw agent::invalid_argument_error("role", "unsupported session role " + text::debug_quoted(text));
}

// The binder converts `content` and `call_id` before the role is looked at.
SessionTurn make_session_turn(PyObject* role, std::string content, std::optional<std::string> call_id) {
  return SessionTurn{session_role_from_python(role), std::move(content), std::move(call_id)};
}

std::string session_turn_repr(const SessionTurn& turn) {
  const std::optional<std::string> call_id =
      turn.call_id ? std::optional<std::string>(text::debug_quoted(*turn.call_id)) : std::nullopt;
  return "SessionTurn(role=" + text::debug_quoted(agent::role_text(turn.role)) +
         ", content=" + text::debug_quoted(turn.content) + ", call_id=" + text::debug_optional(call_id) + ")";
}

Ref session_turn_validate(PyObject* value) { return session_turn_into_python(session_turn_from_python(value)); }

Ref session_turn_validate_json(std::string data) {
  try {
    return session_turn_into_python(record::read_from_text<SessionTurn>(data));
  } catch (const ReadError& failure) {
    throw session_json_error(failure);
  }
}

}  // namespace

template <>
const ClassSpec& class_spec<SessionTurn>() {
  static const ClassSpec spec =
      ClassBuilder<SessionTurn>("SessionTurn", "velk.session", "Persistable text-oriented session turn.")
          .constructor<"__new__(*, role: velk.session.Role | str, content, call_id=None)", &make_session_turn>()
          .record_properties()
          .property_doc("role", "Role string for this turn.")
          .property_doc("content", "Text content for this turn.")
          .property_doc("call_id", "Provider tool call id for tool-result turns.")
          .repr<&session_turn_repr>()
          .method<"model_dump() -> JsonObject", &model_dump<SessionTurn>>("Return this turn as a Python dictionary.")
          // A flat record of texts: its writer has no failure to report.
          .method<"model_dump_json()", &model_dump_json<SessionTurn>>("Return this turn as JSON.")
          .static_method<"model_validate(value: velk.session.SessionTurn | JsonObject) -> velk.session.SessionTurn",
                         &session_turn_validate>("Validate a Python mapping or `SessionTurn` instance.")
          .static_method<"model_validate_json(data) -> velk.session.SessionTurn", &session_turn_validate_json>(
              "Validate JSON into a `SessionTurn`.")
          .build();
  return spec;
}

Ref session_turn_into_python(const SessionTurn& turn) { return to_python(SessionTurn(turn)); }

SessionTurn session_turn_from_python(PyObject* value) {
  if (PyObject_TypeCheck(value, type_object<SessionTurn>())) return SharedBorrow<SessionTurn>(value).value();
  Json json;
  try {
    json = py_to_json_value(value);
  } catch (const PythonError& failure) {
    throw velk_error_from_python(failure);
  }
  try {
    return record::read_from_value<SessionTurn>(json);
  } catch (const ReadError& failure) {
    throw session_json_error(failure);
  }
}

agent::AgentLoopError session_json_error(const ReadError& failure) {
  std::string reason = failure.message();
  if (failure.position() && failure.position()->line != 0) {
    reason += " at line " + std::to_string(failure.position()->line) + " column " +
              std::to_string(failure.position()->column);
  }
  return agent::invalid_argument_error("json", std::move(reason));
}

void add_session_turn_class(PyObject* agent) { add_class<SessionTurn>(agent); }

}  // namespace velk::python
