#pragma once

// The JSON document a task's paths and operators are evaluated against: the
// record, joined under "task" with the recorded results of the tasks it
// depends on.

#include <vector>

#include "base/value/json.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/verifier/verification_result.hpp"
#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

// {"passed", "actual" (null when absent), "expected", "message" (null when
// absent), "stage"}.
Json assertion_result_to_context_value(const spec::AssertionResult& result);

// Without dependencies, a copy of the record value. Otherwise the record
// object (or {"value": record} for any other value) with "task" set to the
// results of the dependencies that have one, a judge's entry ending with
// "parsed" and "raw".
Json build_task_context(const Json& record_value, const RecordedResults& recorded,
                        const std::vector<spec::TaskId>& depends_on);

// The document of a task: the record value itself when the task has no
// dependencies (no copy is made), else a built context held in `storage`.
const Json& task_document(const TaskContext& context, const std::vector<spec::TaskId>& depends_on, Json& storage);

}  // namespace velk::zorv
