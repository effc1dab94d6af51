#pragma once

// Runs the tool calls of one iteration, several at a time up to the cap,
// each wrapped by the before_tool and after_tool hooks, journaled and, when
// it succeeds, kept in the session. A tool's failure is a failed result for
// the model, not an end of the run.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent.hpp"
#include "agent/callback_context.hpp"
#include "agent/model_answer.hpp"

namespace velk::agent {

// What the calls of one iteration share.
struct ToolCallScope {
  const Agent& agent;
  // The iteration's context, handed to the hooks.
  const CallbackContext& context;
  const std::optional<std::string>& session_id;
  std::uint32_t iteration = 0;
  // In progress at once; at least 1.
  std::size_t cap = 8;
};

// One tool_result turn per call, in the model's order. Throws
// AgentLoopError: ToolNotInAgent for the first call, in the model's order,
// naming no attached tool (before any tool runs); otherwise, once every call
// has ended, the error of the failed call that ended first (CallbackPanic,
// JournalAppendFailed, SessionAppendFailed).
runtime::Task<std::vector<ToolResultTurn>> dispatch_tool_calls(ToolCallScope scope, std::vector<ToolCall> calls);

// The content of a failed call: {"code": ..., "error": ...}.
Json tool_failure_content(const ToolCallError& error);
Json tool_failure_content(const spec::VelkError& error);

}  // namespace velk::agent
