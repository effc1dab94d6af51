#pragma once

// One call of a Python hook, the frame every hook point shares: the
// interpreter lock taken for the whole call, the callable check, the
// arguments (the CallbackContext first), one call with positional arguments
// only, and the answer: None keeps the payload, any other object is read
// back as the replacement.

#include <Python.h>

#include <string>
#include <utility>
#include <vector>

#include "agent/agent_hook.hpp"
#include "agent/callback_context.hpp"
#include "python/agent/callback_context_class.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/error_into_python.hpp"
#include "python/errors/held_interpreter.hpp"
#include "python/errors/interrupting_exception.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The refusal of a captured object that is not callable: the invalid-argument
// error for "callback", "agent callback must be callable".
spec::VelkError hook_not_callable_error();

// A returned object the hook could not read back, reported by the exception
// `failure`: "callback returned wrong type: " and the exception's display
// form, with that form as the detail "source".
spec::VelkError callback_return_type_error(const PythonError& failure);

// The read-back failure of a returned value whose JSON form the reader
// refused with `reason`: the structured-decode error of the agent "<python>",
// as the exception that reports it.
PythonError python_hook_decode_failure(const std::string& reason);

// The tuple of the arguments, in order.
Ref positional_tuple(const std::vector<Ref>& arguments);

// Calls the callable with the tuple as its positional arguments and no
// keyword arguments; the raised exception is thrown.
Ref call_with_positional(PyObject* callable, PyObject* positional);

// Runs one hook call. `payload_arguments(arguments)` appends the Python
// arguments after the context; `read_back(object)` makes the replacement of
// a returned object other than None. A failure to build an argument or a
// raised exception is the error it stands for (an exception that is no
// Exception, KeyboardInterrupt, is a runtime::Interruption); a failure to read back is the
// callback-return-type error. A failure to make the argument tuple unwinds
// (the hook runner reports it as a panic of the point). The objects made for
// the call are released before the lock is.
template <class Payload, class PayloadArguments, class ReadBack>
agent::HookOutcome<Payload> run_python_hook(PyObject* callable, const agent::CallbackContext& context,
                                            PayloadArguments&& payload_arguments, ReadBack&& read_back) {
  HeldInterpreter held;
  if (PyCallable_Check(callable) == 0) return agent::HookFail{hook_not_callable_error()};
  std::vector<Ref> arguments;
  try {
    arguments.push_back(callback_context_into_python(context));
    std::forward<PayloadArguments>(payload_arguments)(arguments);
  } catch (const PythonError& failure) {
    return agent::HookFail{python_exception_to_error(failure)};
  } catch (const spec::VelkError& failure) {
    return agent::HookFail{failure};
  }
  const Ref positional = positional_tuple(arguments);
  Ref answer;
  try {
    answer = call_with_positional(callable, positional.get());
  } catch (const PythonError& failure) {
    rethrow_if_interrupting(failure);
    return agent::HookFail{python_exception_to_error(failure)};
  }
  if (answer.get() == Py_None) return agent::HookKeep{};
  try {
    return agent::HookReplace<Payload>{std::forward<ReadBack>(read_back)(answer.get())};
  } catch (const PythonError& failure) {
    return agent::HookFail{callback_return_type_error(failure)};
  } catch (const spec::VelkError& failure) {  // a value nested too deeply or holding a cycle
    return agent::HookFail{callback_return_type_error(velk_error_into_python(failure))};
  }
}

}  // namespace velk::python
