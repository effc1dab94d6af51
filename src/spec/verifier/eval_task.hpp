#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/eval_condition.hpp"

namespace velk::spec {

// Compares a value selected from the task's context with `expected`.
struct AssertionTask {
  TaskId id{""};
  std::optional<std::string> context_path;
  std::optional<std::string> item_context_path;
  ComparisonOperator op;
  Json expected;
  std::vector<TaskId> depends_on;
  std::optional<EvalCondition> condition;
  friend bool operator==(const AssertionTask&, const AssertionTask&) = default;
};

// Asks an Agent for a judgement and compares its answer with `expected`.
struct LlmJudgeTask {
  static constexpr std::uint32_t kDefaultMaxRetries = 2;

  TaskId id{""};
  InlineableRef<AgentSpec> judge_ref;
  std::optional<std::string> context_path;
  Json expected;
  ComparisonOperator op;
  std::vector<TaskId> depends_on;
  std::uint32_t max_retries = kDefaultMaxRetries;
  std::optional<EvalCondition> condition;
  friend bool operator==(const LlmJudgeTask&, const LlmJudgeTask&) = default;
};

// Checks a value selected from the subject's trace.
struct TraceAssertionTask {
  TaskId id{""};
  std::string span_selector;
  ComparisonOperator op;
  Json expected;
  std::vector<TaskId> depends_on;
  std::optional<EvalCondition> condition;
  friend bool operator==(const TraceAssertionTask&, const TraceAssertionTask&) = default;
};

// Checks a value selected from the agent envelope.
struct AgentAssertionTask {
  TaskId id{""};
  std::string workflow_field_path;
  ComparisonOperator op;
  Json expected;
  std::vector<TaskId> depends_on;
  std::optional<EvalCondition> condition;
  friend bool operator==(const AgentAssertionTask&, const AgentAssertionTask&) = default;
};

// A task of an eval, tagged by "kind" inside the object.
struct EvalTask : std::variant<AssertionTask, LlmJudgeTask, TraceAssertionTask, AgentAssertionTask> {
  using variant::variant;
};

// The fields every task kind has.
const TaskId& task_id_of(const EvalTask& task);
const ComparisonOperator& task_operator_of(const EvalTask& task);
const std::vector<TaskId>& depends_on_of(const EvalTask& task);
const std::optional<EvalCondition>& condition_of(const EvalTask& task);

// The tasks of an eval in ascending byte order of their identifiers.
using TaskMap = std::map<TaskId, EvalTask>;

// Reads the task map: an object whose member names pass the task
// identifier rule; a name given again replaces the earlier task.
struct TaskMapCodec {
  static TaskMap read(record::Source& source);
  static void write(record::Sink& sink, const TaskMap& tasks);
};

const record::RecordSpec& describe(record::Tag<AssertionTask>);
const record::RecordSpec& describe(record::Tag<LlmJudgeTask>);
const record::RecordSpec& describe(record::Tag<TraceAssertionTask>);
const record::RecordSpec& describe(record::Tag<AgentAssertionTask>);
const record::UnionSpec& describe(record::Tag<EvalTask>);

}  // namespace velk::spec
