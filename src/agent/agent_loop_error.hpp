#pragma once

// Every failure of a running agent: one enumeration with its text, its
// stable code of the agent layer and its platform error record.

#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "agent/nested_agent_errors.hpp"
#include "drune/provider_name.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::agent {

// what() is the error's message text (fmt_agent_error).
class AgentLoopError : public spec::CatalogueFailure {
 public:
  struct ToolNotFound {
    std::string name;
  };
  struct ToolNotInAgent {
    std::string name;
  };
  struct InvalidToolArgs {
    std::string tool;
    std::string detail;
  };
  // `cap` is the run's iteration limit.
  struct MaxIterations {
    std::string agent;
    std::uint32_t cap = 0;
  };
  struct Provider {
    drune::DruneRuntimeError error;
  };
  struct Tool {
    ToolSchemaError error;
  };
  struct Prompt {
    std::string agent;
    std::string detail;
  };
  struct LoopMessageType {
    drune::ProviderName provider;
    std::string detail;
  };
  struct ProviderMismatch {
    std::string agent;
    drune::ProviderName agent_provider;
    drune::ProviderName prompt_provider;
  };
  // The ids of the delegated agents from the outermost inward, the refused
  // one last.
  struct DelegationDepthExceeded {
    std::vector<std::string> chain;
  };
  // `hook` is the hook point's name, `payload` the panic's message.
  struct CallbackPanic {
    std::string hook;
    std::string payload;
  };
  struct SessionRecentFailed {
    std::string session_id;
    SessionStoreError source;
  };
  struct SessionAppendFailed {
    std::string session_id;
    SessionStoreError source;
  };
  struct JournalAppendFailed {
    RunJournalError source;
  };
  // The configured time-out.
  struct Timeout {
    std::chrono::nanoseconds duration{0};
  };
  struct StructuredOutputDecode {
    std::string agent;
    std::string detail;
  };
  // `name` is the argument's name.
  struct InvalidArgument {
    std::string name;
    std::string detail;
  };
  using Failure =
      std::variant<ToolNotFound, ToolNotInAgent, InvalidToolArgs, MaxIterations, Provider, Tool, Prompt,
                   LoopMessageType, ProviderMismatch, DelegationDepthExceeded, CallbackPanic, SessionRecentFailed,
                   SessionAppendFailed, JournalAppendFailed, Timeout, StructuredOutputDecode, InvalidArgument>;

  explicit AgentLoopError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  // The platform error: the variant's "VELK_" kind, the message text and
  // the variant's details in their fixed order.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

// The invalid-argument error of the agent layer: "invalid argument '", the
// argument's name, "': " and the reason.
AgentLoopError invalid_argument_error(std::string argument, std::string reason);

// The message text.
std::string fmt_agent_error(const AgentLoopError& error);

// The stable code: "DRUNE_AGENT_404_TOOL", ..., "DRUNE_TOOL_400_INVALID_SCHEMA"
// for Tool, "DRUNE_SESSION_500_RECENT" and "DRUNE_SESSION_500_APPEND" for the
// session failures. Nested errors are not looked into.
std::string_view agent_error_code(const AgentLoopError& error) noexcept;

}  // namespace velk::agent
