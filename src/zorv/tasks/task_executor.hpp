#pragma once

// What a task of an eval is handed and what it yields: the per-record
// context of a stage, the outcome of a task, and the interface each task kind
// implements.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/trace_ids.hpp"
#include "spec/verifier/eval_task.hpp"
#include "spec/verifier/verification_result.hpp"
#include "zorv/records/eval_record.hpp"
#include "zorv/tasks/compiled_forms.hpp"

namespace velk::zorv {

// What a judge task knows of its judge: its card when the task names one,
// the value sent to it and its answer.
struct JudgeDetails {
  std::optional<spec::CardRef> judge_ref;
  Json raw;
  Json parsed;
};

// A task's success value; only judge tasks carry JudgeDetails.
struct TaskOutcome {
  spec::AssertionResult result;
  std::optional<JudgeDetails> judge;
};

// Task id text -> the outcome recorded for it.
using RecordedResults = std::unordered_map<std::string, std::shared_ptr<const TaskOutcome>>;
// Media id -> binding, in id order.
using MediaBindings = std::map<std::string, spec::MediaRef>;

// What the tasks of one stage know of their record. Built per record and
// stage, never changed after: every task of the stage shares it.
struct TaskContext {
  std::string run_id;
  std::optional<std::string> scenario_id;
  id::Uuid record_id;
  std::shared_ptr<const Json> record_value;
  std::shared_ptr<const RecordedResults> recorded;
  std::shared_ptr<const MediaBindings> media;
  std::shared_ptr<const std::vector<std::string>> required_media_ids;
  std::optional<spec::TraceId> trace_id;
};

// The kinds in the order of EvalTask's alternatives: the index of a kind
// picks its executor and its group in a stage.
inline constexpr std::size_t kTaskKindCount = 4;
std::string_view task_kind_name(const spec::EvalTask& task);

// Evaluates tasks of one kind. Shared by every job of a run and called from
// several threads at once; an implementation keeps no mutable state of its
// own. A task of another kind fails with DagInvalid.
class TaskExecutor {
 public:
  virtual ~TaskExecutor() = default;
  // Throws EvalFailure. The task and the context outlive the operation.
  virtual runtime::Task<TaskOutcome> execute(const spec::EvalTask& task, const TaskContext& context,
                                             std::uint32_t stage) const = 0;
  // Whether execute completes the first time it is driven, never waiting:
  // such tasks gain nothing from a job of their own.
  virtual bool completes_without_waiting() const = 0;
  // For an executor that completes without waiting: what execute gives,
  // computed on the caller's thread. Others throw std::logic_error.
  virtual TaskOutcome evaluate(const spec::EvalTask& task, const TaskContext& context, std::uint32_t stage) const;
};

// The forms of a run, or an empty set whose forms are compiled at each use.
std::shared_ptr<const CompiledForms> forms_or_empty(std::shared_ptr<const CompiledForms> forms);

// The DagInvalid failure of a task handed to the executor of another kind:
// "stage 2 dispatched llm_judge task \"t1\" to assertion executor".
[[noreturn]] void refuse_task_kind(const spec::EvalTask& task, std::uint32_t stage, std::string_view executor);

}  // namespace velk::zorv
