#include "python/errors/native_failures.hpp"

#include <optional>

#include "base/failure/failure.hpp"
#include "base/runtime/interruption.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/python_error.hpp"
#include "python/errors/error_into_python.hpp"

namespace velk::python {
namespace {

// Sets the Python exception of the failure; a failure of the interpreter
// while building it is set in its place. False for a failure whose code the
// catalogue does not have.
bool raise_failure(const Failure& failure) {
  try {
    std::optional<PythonError> raised = failure_into_python(failure);
    if (!raised) return false;
    raised->restore();
  } catch (const PythonError& interpreter_failure) {
    interpreter_failure.restore();
  }
  return true;
}

// What the interrupting side raised: the Python exception a callback raised,
// or any other failure translated as itself.
bool raise_interruption_cause(const runtime::Interruption& interruption) {
  try {
    std::rethrow_exception(interruption.cause());
  } catch (const PythonError& raised) {
    raised.restore();
    return true;
  } catch (...) {
    return translate_native_failure(std::current_exception());
  }
}

}  // namespace

bool translate_native_failure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Failure& failure) {
    return raise_failure(failure);
  } catch (const runtime::Interruption& interruption) {
    return raise_interruption_cause(interruption);
  } catch (...) {
    return false;
  }
}

void register_native_failure_translator() { set_failure_translator(&translate_native_failure); }

}  // namespace velk::python
