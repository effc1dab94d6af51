#include "python/errors/error_into_python.hpp"

#include <string>

#include "base/error/failure_report.hpp"
#include "python/binding/conversion.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/errors/exception_classes.hpp"
#include "python/errors/held_interpreter.hpp"
#include "spec/error/failure_problem.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::python {
namespace {

void set_attribute(const Ref& instance, const char* name, const Ref& value) {
  if (PyObject_SetAttrString(instance.get(), name, value.get()) != 0) PythonError::throw_pending();
}

PythonError construction_failure(const std::string& reason) {
  return PythonError::with_message(PyExc_RuntimeError, "failed to construct structured Velk Python error: " + reason);
}

Ref build_problem_instance(const spec::VelkProblem& problem) {
  PyObject* exception_class = exception_class_for_code(problem.code);
  Ref detail = to_python(problem.detail);
  Ref instance = Ref::checked(PyObject_CallFunctionObjArgs(exception_class, detail.get(), nullptr));
  set_attribute(instance, "code", to_python(problem.code));
  set_attribute(instance, "message", detail);
  set_attribute(instance, "detail", detail);
  set_attribute(instance, "details",
                json_value_into_python(problem.details.is_null() ? Json::object() : problem.details));
  set_attribute(instance, "remediation", to_python(problem.remediation));
  set_attribute(instance, "status", to_python(problem.status));
  set_attribute(instance, "title", to_python(problem.title));
  set_attribute(instance, "type", to_python(problem.type));
  return instance;
}

// The exception of the problem; a failure to build it is raised in its
// place. The lock is held.
PythonError problem_into_python(const spec::VelkProblem& problem) {
  try {
    return PythonError::from_instance(build_problem_instance(problem));
  } catch (const PythonError& failure) {
    return construction_failure(exception_text(failure.value()));
  } catch (const spec::VelkError& failure) {  // details nested too deeply to become Python values
    return construction_failure(failure.text());
  }
}

void attach_cause(const PythonError& raised, const std::string& cause) {
  Ref text = to_python(cause);
  Ref cause_exception = Ref::checked(PyObject_CallFunctionObjArgs(PyExc_RuntimeError, text.get(), nullptr));
  PyException_SetCause(raised.value(), cause_exception.release());
}

}  // namespace

Ref build_exception_instance(const spec::VelkError& error) {
  return build_problem_instance(spec::velk_error_to_problem(error));
}

PythonError velk_error_into_python(const spec::VelkError& error) {
  HeldInterpreter held;
  return problem_into_python(spec::velk_error_to_problem(error));
}

std::optional<PythonError> failure_into_python(const Failure& failure) {
  const FailureReport report = failure.report();
  const std::optional<spec::VelkProblem> problem = spec::report_to_problem(report);
  if (!problem) return std::nullopt;
  HeldInterpreter held;
  PythonError raised = problem_into_python(*problem);
  if (report.cause) attach_cause(raised, *report.cause);
  return raised;
}

}  // namespace velk::python
