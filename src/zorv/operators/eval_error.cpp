#include "zorv/operators/eval_error.hpp"

#include "base/text/debug.hpp"

namespace velk::zorv {

namespace {

std::string debug(const TaskId& task) { return spec::debug_form(task); }
std::string quoted(const std::string& text) { return text::debug_quoted(text); }

std::string text_of(const DagInvalid& e) { return "eval task DAG invalid: " + e.detail; }
std::string text_of(const TaskNotFound& e) { return "task " + e.task.text() + " not found in task registry"; }
std::string text_of(const MissingDependencyResult& e) {
  return "task " + e.task.text() + " depends on " + e.dependency.text() + ", which has no recorded result";
}
std::string text_of(const JudgeUnavailable& e) { return "judge invoker unavailable: " + e.detail; }
std::string text_of(const JudgeFailed& e) {
  return "llm_judge task " + debug(e.task) + ": judge failed after " + std::to_string(e.attempts) +
         " attempt(s); last error: " + e.error;
}
std::string text_of(const JudgeInvalidOutput& e) {
  return "llm_judge task " + debug(e.task) + ": judge returned invalid structured output: " + e.detail;
}
std::string text_of(const TraceUnavailable& e) { return "trace " + e.trace + " unavailable: " + e.detail; }
std::string text_of(const TraceTaskUnavailable& e) {
  return "trace_assertion task " + debug(e.task) + ": trace unavailable: " + e.error;
}
std::string text_of(const MissingTraceId& e) {
  return "trace_assertion task " + debug(e.task) + ": no trace_id on record";
}
std::string text_of(const MediaBindingMissing& e) { return "media binding " + e.id + " missing for judge invocation"; }
std::string text_of(const MediaNotBound& e) {
  return "llm_judge task " + debug(e.task) + ": required media id " + quoted(e.id) + " not bound to the record";
}
std::string text_of(const OperatorKindMismatch& e) {
  return "operator " + e.op + " is not defined on inputs of kind (" + e.first + ", " + e.second + ")";
}
std::string text_of(const OperatorConfig& e) { return "operator " + e.op + ": invalid configuration: " + e.detail; }
std::string text_of(const OperatorRegex& e) {
  return "operator " + e.op + ": regex pattern " + quoted(e.pattern) + " is invalid: " + e.error;
}
std::string text_of(const RecordNotFound& e) { return "record " + e.id + " not found"; }
std::string text_of(const ScenarioLoader& e) { return "scenario loader failure (" + e.first + "): " + e.second; }
std::string text_of(const JsonPathFailed& e) { return "JsonPath " + e.path + " failed: " + e.detail; }
std::string text_of(const ConditionPathUnresolved& e) {
  return "task " + debug(e.task) + ": condition path " + quoted(e.path) + " did not resolve";
}
std::string text_of(const ExtractPathUnresolved& e) {
  return "task " + debug(e.task) + ": extract path " + quoted(e.path) + " did not resolve";
}
std::string text_of(const CannotCompare& e) {
  return "task " + debug(e.task) + ": operator " + quoted(e.op) + " cannot compare " + e.cause;
}
std::string text_of(const DuplicateTaskId& e) { return "duplicate eval task id " + debug(e.task); }
std::string text_of(const UnknownDependency& e) {
  return "task " + debug(e.task) + " depends on unknown task " + debug(e.dependency);
}
std::string text_of(const SerializeResults& e) { return "failed to serialize eval results: " + e.detail; }
std::string text_of(const DeserializeResults& e) { return "failed to deserialize eval results: " + e.detail; }
std::string text_of(const ResultsIo& e) { return "eval results IO failed at " + e.path + ": " + e.detail; }
std::string text_of(const Canonicalize& e) { return "failed to canonicalize context value for hashing: " + e.detail; }

}  // namespace

std::string EvalError::message() const {
  return std::visit([](const auto& error) { return text_of(error); }, static_cast<const variant&>(*this));
}

}  // namespace velk::zorv
