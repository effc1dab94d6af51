#include "spec/verifier/eval_task.hpp"

#include "spec/verifier/json_path_rule.hpp"
#include "spec/verifier/task_id_rule.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

using TaskIdList = ListCodec<TaskIdCodec>;
using OptionalJsonPath = OptionalCodec<JsonPathCodec>;

}  // namespace

const RecordSpec& describe(Tag<AssertionTask>) {
  static const RecordSpec spec("AssertionTask", Unknown::Refuse,
                               {
                                   required<&AssertionTask::id, TaskIdCodec>("id"),
                                   optional<&AssertionTask::context_path, OptionalJsonPath>("context_path"),
                                   optional<&AssertionTask::item_context_path, OptionalJsonPath>("item_context_path"),
                                   required<&AssertionTask::op, ComparisonOperatorCodec>("operator"),
                                   required<&AssertionTask::expected>("expected"),
                                   defaulted_unless_empty<&AssertionTask::depends_on, TaskIdList>("depends_on"),
                                   optional<&AssertionTask::condition>("condition"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<LlmJudgeTask>) {
  static const RecordSpec spec("LlmJudgeTask", Unknown::Refuse,
                               {
                                   required<&LlmJudgeTask::id, TaskIdCodec>("id"),
                                   required<&LlmJudgeTask::judge_ref, InlineableRefCodec<AgentSpec>>("judge_ref"),
                                   optional<&LlmJudgeTask::context_path, OptionalJsonPath>("context_path"),
                                   required<&LlmJudgeTask::expected>("expected"),
                                   required<&LlmJudgeTask::op, ComparisonOperatorCodec>("operator"),
                                   defaulted_unless_empty<&LlmJudgeTask::depends_on, TaskIdList>("depends_on"),
                                   defaulted<&LlmJudgeTask::max_retries>("max_retries"),
                                   optional<&LlmJudgeTask::condition>("condition"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TraceAssertionTask>) {
  static const RecordSpec spec("TraceAssertionTask", Unknown::Refuse,
                               {
                                   required<&TraceAssertionTask::id, TaskIdCodec>("id"),
                                   required<&TraceAssertionTask::span_selector, JsonPathCodec>("span_selector"),
                                   required<&TraceAssertionTask::op, ComparisonOperatorCodec>("operator"),
                                   required<&TraceAssertionTask::expected>("expected"),
                                   defaulted_unless_empty<&TraceAssertionTask::depends_on, TaskIdList>("depends_on"),
                                   optional<&TraceAssertionTask::condition>("condition"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AgentAssertionTask>) {
  static const RecordSpec spec(
      "AgentAssertionTask", Unknown::Refuse,
      {
          required<&AgentAssertionTask::id, TaskIdCodec>("id"),
          required<&AgentAssertionTask::workflow_field_path, JsonPathCodec>("workflow_field_path"),
          required<&AgentAssertionTask::op, ComparisonOperatorCodec>("operator"),
          required<&AgentAssertionTask::expected>("expected"),
          defaulted_unless_empty<&AgentAssertionTask::depends_on, TaskIdList>("depends_on"),
          optional<&AgentAssertionTask::condition>("condition"),
      });
  return spec;
}

const UnionSpec& describe(Tag<EvalTask>) {
  static const UnionSpec spec = UnionDecl<EvalTask>::internally_tagged("EvalTask", "kind")
                                    .variant<AssertionTask>("assertion")
                                    .variant<LlmJudgeTask>("llm_judge")
                                    .variant<TraceAssertionTask>("trace_assertion")
                                    .variant<AgentAssertionTask>("agent_assertion");
  return spec;
}

const TaskId& task_id_of(const EvalTask& task) {
  return std::visit([](const auto& record) -> const TaskId& { return record.id; }, task);
}

const ComparisonOperator& task_operator_of(const EvalTask& task) {
  return std::visit([](const auto& record) -> const ComparisonOperator& { return record.op; }, task);
}

const std::vector<TaskId>& depends_on_of(const EvalTask& task) {
  return std::visit([](const auto& record) -> const std::vector<TaskId>& { return record.depends_on; }, task);
}

const std::optional<EvalCondition>& condition_of(const EvalTask& task) {
  return std::visit([](const auto& record) -> const std::optional<EvalCondition>& { return record.condition; }, task);
}

TaskMap TaskMapCodec::read(Source& source) {
  if (source.peek() != Kind::Object) source.fail_invalid_type("a map");
  TaskMap tasks;
  source.enter_object();
  within(source, Container::Object, [&] {
    while (auto key = source.next_key()) {
      TaskId id = task_id_from_key(source, std::move(*key));
      tasks.insert_or_assign(std::move(id), Codec<EvalTask>::read(source));
    }
    source.leave_object();
  });
  return tasks;
}

void TaskMapCodec::write(Sink& sink, const TaskMap& tasks) {
  sink.begin_object();
  for (const auto& [id, task] : tasks) {
    sink.key(id.text());
    Codec<EvalTask>::write(sink, task);
  }
  sink.end_object();
}

}  // namespace velk::spec
