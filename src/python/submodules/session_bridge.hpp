#pragma once

// The session bridge between the agent loop and Python: the class
// `SessionTurn` (declared module velk.session) over the native turn, and the
// session store that forwards to a Python session object, an object with the
// methods `recent(session_id, limit)` and `append(session_id, turn)`.

#include <Python.h>

#include "agent/agent_loop_error.hpp"
#include "agent/session_store.hpp"
#include "agent/session_turn.hpp"
#include "base/failure/read_error.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<agent::SessionTurn>();

// A new `SessionTurn` object holding a copy of the turn.
Ref session_turn_into_python(const agent::SessionTurn& turn);

// The turn a Python value stands for: a copy of the record of a `SessionTurn`
// object, else the JSON form read from the value's JSON value. A value that
// does not read is the agent invalid-argument error for "json" (an
// AgentLoopError); a Python failure while converting is thrown as the
// VelkError it stands for.
agent::SessionTurn session_turn_from_python(PyObject* value);

// A store over the session object, which must have callable `recent` and
// `append` attributes (else the agent invalid-argument error for
// "session"). The store holds a strong reference to the object; each call
// takes the interpreter lock for itself and does all its work at the first
// poll.
agent::SessionStoreHandle python_session_store_new(PyObject* session);

// The agent invalid-argument error for "json" of a session turn that does
// not read: the reader's message, then " at line " and " column " when the
// reader gives a line.
agent::AgentLoopError session_json_error(const ReadError& failure);

}  // namespace velk::python
