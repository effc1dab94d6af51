// The session store over a Python session object. Each operation runs on the
// blocking pool while the run waits: it takes the interpreter lock, calls the
// object's method of the same name, and hands the outcome back as turns or
// as a SessionStoreError.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agent/nested_agent_errors.hpp"
#include "base/record/record.hpp"
#include "base/runtime/blocking_call.hpp"
#include "python/binding/held_python_objects.hpp"
#include "python/binding/instance.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/held_interpreter.hpp"
#include "python/submodules/session_bridge.hpp"

namespace velk::python {
namespace {

using agent::SessionStoreError;
using agent::SessionTurn;

// "[<code>] <message>" of the failure a turn conversion threw.
std::string session_failure_text(const agent::AgentLoopError& failure) { return failure.to_velk_error().text(); }

// `<name>(session_id, argument)` on the session object; the method is
// looked up again at every call.
Ref session_call(PyObject* session, const char* name, std::string_view session_id, PyObject* argument) {
  Ref method = Ref::checked(PyObject_GetAttrString(session, name));
  Ref id = to_python(session_id);
  return Ref::checked(PyObject_CallFunctionObjArgs(method.get(), id.get(), argument, nullptr));
}

// The items of a list, converted one by one; the first failure ends it.
std::vector<SessionTurn> session_turns_of_list(PyObject* list) {
  std::vector<SessionTurn> turns;
  turns.reserve(static_cast<std::size_t>(PyList_Size(list)));
  // The list is read again at every step: converting an item runs Python
  // code, which may change it.
  for (Py_ssize_t index = 0; index < PyList_Size(list); ++index) {
    Ref item = Ref::borrow(PyList_GetItem(list, index));
    try {
      turns.push_back(session_turn_from_python(item.get()));
    } catch (const agent::AgentLoopError& failure) {
      throw SessionStoreError::recent_failed(session_failure_text(failure));
    } catch (const spec::VelkError& failure) {
      throw SessionStoreError::recent_failed(failure.text());
    }
  }
  return turns;
}

// Any other answer: its JSON value must be an array of turns in the JSON
// form.
std::vector<SessionTurn> session_turns_of_value(PyObject* answer) {
  Json value;
  try {
    value = py_to_json_value(answer);
  } catch (const PythonError& failure) {
    throw SessionStoreError::recent_failed(velk_error_from_python(failure).text());
  } catch (const spec::VelkError& failure) {
    throw SessionStoreError::recent_failed(failure.text());
  }
  try {
    return record::read_from_value<std::vector<SessionTurn>>(value);
  } catch (const ReadError& failure) {
    throw SessionStoreError::recent_failed(session_failure_text(session_json_error(failure)));
  }
}

class PythonSessionStore final : public agent::SessionStore,
                                 public HoldsPythonObjects,
                                 public std::enable_shared_from_this<PythonSessionStore> {
 public:
  explicit PythonSessionStore(Ref session) : session_(std::move(session)) {}

  runtime::Task<std::vector<SessionTurn>> recent(std::string session_id, std::size_t limit) const override {
    auto recent_call = [store = shared_from_this(), session_id = std::move(session_id), limit] {
      return store->recent_turns(session_id, limit);
    };
    co_return co_await runtime::blocking_call(std::move(recent_call));
  }

  runtime::Task<void> append(std::string session_id, SessionTurn turn) const override {
    auto append_call = [store = shared_from_this(), session_id = std::move(session_id), turn = std::move(turn)] {
      store->append_turn(session_id, turn);
    };
    co_await runtime::blocking_call(std::move(append_call));
  }

  int visit_python_objects(visitproc visit, void* arg) const override { return visit_ref(session_, visit, arg); }

 private:
  std::vector<SessionTurn> recent_turns(const std::string& session_id, std::size_t limit) const {
    HeldInterpreter held;
    Ref answer;
    try {
      answer = session_call(session_.get(), "recent", session_id, to_python(limit).get());
    } catch (const PythonError& failure) {
      throw SessionStoreError::recent_failed(exception_text(failure.value()));
    }
    if (PyList_Check(answer.get())) return session_turns_of_list(answer.get());
    return session_turns_of_value(answer.get());
  }

  void append_turn(const std::string& session_id, const SessionTurn& turn) const {
    HeldInterpreter held;
    try {
      session_call(session_.get(), "append", session_id, session_turn_into_python(turn).get());
    } catch (const PythonError& failure) {
      throw SessionStoreError::append_failed(exception_text(failure.value()));
    }
  }

  // Released through the boundary's deferred release when the last holder
  // goes on a thread without the interpreter lock.
  Ref session_;
};

// The refusal of a session object whose method `name` is missing or not
// callable; a lookup that raises counts as missing.
void check_session_method(PyObject* session, const char* name) {
  Ref method = Ref::steal(PyObject_GetAttrString(session, name));
  if (!method) {
    PyErr_Clear();
    throw agent::invalid_argument_error("session", "must define callable " + std::string(name) + "()");
  }
  if (PyCallable_Check(method.get()) == 0) {
    throw agent::invalid_argument_error("session", "attribute \"" + std::string(name) + "\" must be callable");
  }
}

}  // namespace

agent::SessionStoreHandle python_session_store_new(PyObject* session) {
  check_session_method(session, "recent");
  check_session_method(session, "append");
  return std::make_shared<const PythonSessionStore>(Ref::borrow(session));
}

}  // namespace velk::python
