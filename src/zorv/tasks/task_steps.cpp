#include "zorv/tasks/task_steps.hpp"

#include <utility>

#include "zorv/failure/eval_failure.hpp"
#include "zorv/jsonpath/path_extraction.hpp"
#include "zorv/operators/evaluate_operator.hpp"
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

OperatorVerdict compare_for_task(const spec::TaskId& task, const Json& actual, const spec::ComparisonOperator& op,
                                 const Json& expected) {
  OperatorOutcome outcome = evaluate_operator(actual, op, expected);
  if (auto* error = std::get_if<EvalError>(&outcome)) {
    throw EvalFailure(CannotCompare{task, operator_diagnostic_text(op), error->message()});
  }
  return std::get<OperatorVerdict>(std::move(outcome));
}

Json select_strict(const Json& document, std::string_view path, const spec::TaskId& task) {
  return value_or_fail(extract_path(document, path, task));
}

Json select_lenient(const Json& document, std::string_view path) {
  return value_or_fail(extract_path_lenient(document, path));
}

}  // namespace velk::zorv
