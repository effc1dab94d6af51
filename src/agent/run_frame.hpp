#pragma once

// The frame around a started run: the agent's time-out, then the closing
// journal entry.

#include "agent/agent.hpp"
#include "agent/conversation/agent_run.hpp"
#include "base/runtime/task.hpp"

namespace velk::agent {

// Awaits the started run, dropping it with AgentLoopError Timeout when the
// agent's time-out passes first (a result ready at the deadline wins), then
// journals RunCompleted or RunFailed; a failure of that append is ignored.
// Only AgentLoopError counts as the run's failure: anything else (a
// cancellation) passes unjournaled.
runtime::Task<AgentRun> run_framed(const Agent& agent, runtime::Task<AgentRun> started);

}  // namespace velk::agent
