#pragma once

#include <memory>

#include "spec/verifier/eval_spec.hpp"
#include "zorv/executor/eval_executor.hpp"
#include "zorv/tasks/judge_invoker.hpp"

namespace velk::zorv {

// The deadline of a trace fetch: 250 milliseconds.
inline constexpr std::chrono::nanoseconds kTraceFetchDeadline = std::chrono::milliseconds(250);

// Plans the spec's tasks, indexes them by id and creates the four task
// executors: the trace assertions with an empty in-memory trace source, the
// judge tasks with `judge` (none: every judge task fails with
// JudgeUnavailable). Throws EvalRunError (Planning, or Engine with
// DuplicateTaskId or UnknownDependency).
EvalExecutor build_eval_executor(std::shared_ptr<const spec::EvalSpec> spec, std::shared_ptr<const JudgeInvoker> judge);

}  // namespace velk::zorv
