#include "agent/tool_dispatch.hpp"

#include <functional>
#include <memory>
#include <utility>

#include "agent/agent_hook.hpp"
#include "agent/capped_in_task.hpp"
#include "agent/loop_records.hpp"
#include "agent/tool_argument_redaction.hpp"
#include "base/json/json_writer.hpp"

namespace velk::agent {
namespace {

AgentToolHandle tool_dispatch_find(const Agent& agent, const std::string& name) {
  for (const AgentToolHandle& tool : agent.tools) {
    if (tool->name() == name) return tool;
  }
  return nullptr;
}

// The tool's output or its failure, as the tool gave it.
runtime::Task<ToolCallOutcome> tool_dispatch_call_tool(const AgentTool& tool, Json arguments) {
  std::optional<ToolCallError> failure;
  try {
    co_return ToolCallOutcome(co_await tool.call(std::move(arguments)));
  } catch (const ToolCallError& error) {
    failure = error;
  }
  co_return ToolCallOutcome(std::move(*failure));
}

runtime::Task<ToolResultTurn> tool_dispatch_one(const ToolCallScope& scope, AgentToolHandle tool, ToolCall call) {
  const RunJournal& journal = *scope.agent.journal;
  Json redacted = call.arguments;
  redact_tool_arguments(redacted);
  JournalEntry tool_called = ToolCalled{call.call_id, call.name, std::move(redacted), scope.iteration};
  co_await append_journal_entry(journal, std::move(tool_called));

  HookRunResult<Json> before =
      co_await run_before_tool_hooks(scope.agent.hooks.before_tool, scope.context, tool, std::move(call.arguments));
  if (before.failure) {
    // The tool is skipped; the skip is a failure of the call.
    Json skipped = Json::object();
    skipped["skipped"] = true;
    JournalEntry tool_answered = ToolAnswered{call.call_id, std::move(skipped), false, scope.iteration};
    co_await append_journal_entry(journal, std::move(tool_answered));
    co_return ToolResultTurn{call.call_id, false, tool_failure_content(*before.failure)};
  }

  ToolCallOutcome outcome = co_await tool_dispatch_call_tool(*tool, std::move(before.payload));

  HookRunResult<ToolCallOutcome> after =
      co_await run_after_tool_hooks(scope.agent.hooks.after_tool, scope.context, tool, std::move(outcome));
  ToolResultTurn turn{call.call_id, false, Json()};
  if (after.failure) {
    turn.content = tool_failure_content(*after.failure);
  } else if (auto* output = std::get_if<Json>(&after.payload)) {
    turn.ok = true;
    turn.content = std::move(*output);
  } else {
    turn.content = tool_failure_content(std::get<ToolCallError>(after.payload));
  }
  JournalEntry tool_answered = ToolAnswered{turn.call_id, turn.content, turn.ok, scope.iteration};
  co_await append_journal_entry(journal, std::move(tool_answered));
  if (turn.ok && scope.session_id) {
    SessionTurn kept_turn{Role::Tool, json::compact_json_text(turn.content), turn.call_id};
    co_await append_session_turn(*scope.agent.session_store, *scope.session_id, std::move(kept_turn));
  }
  co_return turn;
}

}  // namespace

Json tool_failure_content(const ToolCallError& error) {
  Json content = Json::object();
  content["code"] = tool_error_code(error);
  content["error"] = error.what();
  return content;
}

Json tool_failure_content(const spec::VelkError& error) {
  Json content = Json::object();
  content["code"] = spec::error_code_str(error);
  content["error"] = error.text();
  return content;
}

runtime::Task<std::vector<ToolResultTurn>> dispatch_tool_calls(ToolCallScope scope, std::vector<ToolCall> calls) {
  std::vector<AgentToolHandle> tools;
  tools.reserve(calls.size());
  for (const ToolCall& call : calls) {
    AgentToolHandle tool = tool_dispatch_find(scope.agent, call.name);
    if (tool == nullptr) throw AgentLoopError(AgentLoopError::ToolNotInAgent{call.name});
    tools.push_back(tool);
  }

  std::vector<std::optional<ToolResultTurn>> turns(calls.size());
  // The error of the failed call that ended first.
  std::optional<AgentLoopError> first_error;
  std::vector<std::function<runtime::Task<void>()>> operations;
  operations.reserve(calls.size());
  for (std::size_t index = 0; index < calls.size(); ++index) {
    operations.push_back([&, index]() -> runtime::Task<void> {
      try {
        turns[index] = co_await tool_dispatch_one(scope, tools[index], std::move(calls[index]));
      } catch (const AgentLoopError& error) {
        if (!first_error) first_error = error;
      }
    });
  }
  co_await run_capped_in_task(std::move(operations), scope.cap);
  if (first_error) throw *first_error;

  std::vector<ToolResultTurn> results;
  results.reserve(turns.size());
  for (std::optional<ToolResultTurn>& turn : turns) results.push_back(std::move(*turn));
  co_return results;
}

}  // namespace velk::agent
