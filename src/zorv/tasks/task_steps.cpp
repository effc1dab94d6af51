#include "zorv/tasks/task_steps.hpp"

#include <utility>

#include "zorv/failure/eval_failure.hpp"
#include "zorv/operators/operator_text.hpp"

namespace velk::zorv {

namespace {

template <class T>
T value_or_fail(EvalResult<T> result) {
  if (auto* error = std::get_if<EvalError>(&result)) throw EvalFailure(std::move(*error));
  return std::get<T>(std::move(result));
}

}  // namespace

std::uint64_t milliseconds_since(const time::UtcInstant& start) {
  const time::UtcInstant now = time::UtcInstant::now();
  if (now <= start) return 0;
  const std::int64_t nanos = (now.seconds - start.seconds) * 1'000'000'000 +
                             (static_cast<std::int64_t>(now.nanos) - static_cast<std::int64_t>(start.nanos));
  return static_cast<std::uint64_t>(nanos / 1'000'000);
}

OperatorVerdict compare_for_task(const CompiledForms& forms, const spec::TaskId& task, const Json& actual,
                                 const spec::ComparisonOperator& op, const Json& expected) {
  OperatorOutcome outcome = forms.evaluate(actual, op, expected);
  if (auto* error = std::get_if<EvalError>(&outcome)) {
    throw EvalFailure(CannotCompare{task, operator_diagnostic_text(op), error->message()});
  }
  return std::get<OperatorVerdict>(std::move(outcome));
}

Json select_strict(const CompiledForms& forms, const Json& document, const std::string& path,
                   const spec::TaskId& task) {
  return value_or_fail(forms.extract(document, path, task));
}

PathValue select_strict_in_place(const CompiledForms& forms, const Json& document, const std::string& path,
                                 const spec::TaskId& task) {
  return value_or_fail(forms.select(document, path, task));
}

Json select_lenient(const CompiledForms& forms, const Json& document, const std::string& path) {
  return value_or_fail(forms.extract_lenient(document, path));
}

}  // namespace velk::zorv
