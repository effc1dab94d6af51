#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "spec/identity/text_newtypes.hpp"

namespace velk::zorv {

using spec::TaskId;

// The errors of the evaluation engine, one record per case. Each owns its
// texts; `message` gives the text shown for it.

struct DagInvalid {
  std::string detail;
};
struct TaskNotFound {
  TaskId task;
};
struct MissingDependencyResult {
  TaskId task;
  TaskId dependency;
};
struct JudgeUnavailable {
  std::string detail;
};
struct JudgeFailed {
  TaskId task;
  std::uint32_t attempts = 0;
  std::string error;
};
struct JudgeInvalidOutput {
  TaskId task;
  std::string detail;
};
struct TraceUnavailable {
  std::string trace;
  std::string detail;
};
// `error` is the message of the trace source's own error.
struct TraceTaskUnavailable {
  TaskId task;
  std::string error;
};
struct MissingTraceId {
  TaskId task;
};
struct MediaBindingMissing {
  std::string id;
};
struct MediaNotBound {
  TaskId task;
  std::string id;
};
// The operator is named by its wire name; the kinds are ValueKind names.
struct OperatorKindMismatch {
  std::string op;
  std::string first;
  std::string second;
};
struct OperatorConfig {
  std::string op;
  std::string detail;
};
struct OperatorRegex {
  std::string op;
  std::string pattern;
  std::string error;
};
struct RecordNotFound {
  std::string id;
};
struct ScenarioLoader {
  std::string first;
  std::string second;
};
struct JsonPathFailed {
  std::string path;
  std::string detail;
};
struct ConditionPathUnresolved {
  TaskId task;
  std::string path;
};
struct ExtractPathUnresolved {
  TaskId task;
  std::string path;
};
// `op` is the operator's diagnostic text.
struct CannotCompare {
  TaskId task;
  std::string op;
  std::string cause;
};
struct DuplicateTaskId {
  TaskId task;
};
struct UnknownDependency {
  TaskId task;
  TaskId dependency;
};
struct SerializeResults {
  std::string detail;
};
struct DeserializeResults {
  std::string detail;
};
struct ResultsIo {
  std::string path;
  std::string detail;
};
struct Canonicalize {
  std::string detail;
};

struct EvalError
    : std::variant<DagInvalid, TaskNotFound, MissingDependencyResult, JudgeUnavailable, JudgeFailed, JudgeInvalidOutput,
                   TraceUnavailable, TraceTaskUnavailable, MissingTraceId, MediaBindingMissing, MediaNotBound,
                   OperatorKindMismatch, OperatorConfig, OperatorRegex, RecordNotFound, ScenarioLoader, JsonPathFailed,
                   ConditionPathUnresolved, ExtractPathUnresolved, CannotCompare, DuplicateTaskId, UnknownDependency,
                   SerializeResults, DeserializeResults, ResultsIo, Canonicalize> {
  using variant::variant;

  // The text of the error ("task a not found in task registry").
  std::string message() const;
};

// The value of an operation of the engine, or its error.
template <class T>
using EvalResult = std::variant<T, EvalError>;

}  // namespace velk::zorv
