#include "agent/agent_delegate_tool.hpp"

#include <exception>
#include <optional>
#include <utility>

#include "agent/agent_loop_error.hpp"
#include "agent/delegation_context.hpp"
#include "agent/run_agent.hpp"
#include "agent/tool_call_error.hpp"

namespace velk::agent {
namespace {

ToolCallError delegate_call_failed(const AgentLoopError& error) {
  return ToolCallError(ToolCallError::CallFailed{error.what(), std::make_exception_ptr(error)});
}

// The error of an aborted run, with its platform metadata.
ToolCallError delegate_aborted(const spec::VelkError& error) {
  return ToolCallError(ToolCallError::StructuredFailure{
      ToolFailureRecord{std::string(spec::error_code_str(error)), std::string(spec::error_code_title(error)),
                        error.message(), std::string(spec::error_code_remediation(error)), error.details()}});
}

}  // namespace

AgentDelegateTool::AgentDelegateTool(std::shared_ptr<const Agent> agent,
                                     std::shared_ptr<const drune::ProviderRegistry> fallback_registry, std::string name,
                                     std::string description, Json input_schema, Json output_schema)
    : AgentTool({std::move(name), std::move(description), std::move(input_schema), std::move(output_schema)}),
      agent_(std::move(agent)),
      fallback_registry_(std::move(fallback_registry)) {}

runtime::Task<Json> AgentDelegateTool::call(Json arguments) const {
  const DelegationContext* current = current_delegation_context();
  auto context = std::make_shared<DelegationContext>();
  context->depth = (current != nullptr ? current->depth : 0) + 1;
  if (current != nullptr) context->chain = current->chain;
  context->chain.push_back(agent_->id);
  if (context->depth > kMaxDelegationDepth) {
    throw delegate_call_failed(AgentLoopError(AgentLoopError::DelegationDepthExceeded{context->chain}));
  }
  const auto input = arguments.find("input");
  if (!arguments.is_object() || input == arguments.end() || !input->is_string()) {
    throw ToolCallError(ToolCallError::InvalidInput{"missing 'input' field (AgentDelegateTool requires string input)"});
  }

  const DelegationContextHandle scope_context = std::move(context);
  std::optional<AgentRun> run;
  std::optional<AgentLoopError> failure;
  try {
    runtime::Task<AgentRun> delegated = run_agent(agent_, input->get<std::string>(), std::nullopt, fallback_registry_);
    run = co_await with_delegation_context<AgentRun>(scope_context, std::move(delegated));
  } catch (const AgentLoopError& error) {
    failure = error;
  }
  if (failure) throw delegate_call_failed(*failure);
  if (run->finish_reason == FinishReason::CallbackAborted && run->error) throw delegate_aborted(*run->error);
  co_return Json(std::move(run->output));
}

}  // namespace velk::agent
