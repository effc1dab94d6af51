#pragma once

// What an agent run hands its journal, one entry at a time, in order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/value/json.hpp"

namespace velk::agent {

// The first entry of a started run.
struct RunStarted {
  std::string agent_id;
  // The input, or its first 4096 bytes cut on a character boundary and
  // marked (journal_input_preview).
  std::string input_preview;
  std::optional<std::string> session_id;
  friend bool operator==(const RunStarted&, const RunStarted&) = default;
};

struct IterationStarted {
  std::uint32_t iteration = 0;
  friend bool operator==(const IterationStarted&, const IterationStarted&) = default;
};

struct ModelCalled {
  // The provider's wire name ("openai", ..., or the custom name).
  std::string provider;
  // The request's model, empty for kinds without one.
  std::string model;
  std::uint32_t iteration = 0;
  friend bool operator==(const ModelCalled&, const ModelCalled&) = default;
};

struct ModelAnswered {
  // How the answer finished, "callback_aborted", or "provider_error:" and the
  // failure's text.
  std::string text;
  std::uint32_t iteration = 0;
  bool failed = false;
  friend bool operator==(const ModelAnswered&, const ModelAnswered&) = default;
};

struct ToolCalled {
  std::string call_id;
  std::string tool;
  // A copy with credentials blanked (redact_tool_arguments).
  Json arguments;
  std::uint32_t iteration = 0;
  friend bool operator==(const ToolCalled&, const ToolCalled&) = default;
};

struct ToolAnswered {
  std::string call_id;
  Json content;
  bool ok = false;
  std::uint32_t iteration = 0;
  friend bool operator==(const ToolAnswered&, const ToolAnswered&) = default;
};

struct RunCompleted {
  std::string agent_id;
  // "ModelStopped", "MaxIterations", "CallbackAborted", "ProviderError",
  // "ToolError" or "Timeout".
  std::string finish_reason;
  std::uint32_t iterations = 0;
  friend bool operator==(const RunCompleted&, const RunCompleted&) = default;
};

struct RunFailed {
  std::string agent_id;
  // The agent error's stable code and message text.
  std::string code;
  std::string error;
  friend bool operator==(const RunFailed&, const RunFailed&) = default;
};

using JournalEntry = std::variant<RunStarted, IterationStarted, ModelCalled, ModelAnswered, ToolCalled, ToolAnswered,
                                  RunCompleted, RunFailed>;

// The input as a journal shows it: itself up to 4096 bytes; a longer input
// is cut to the longest prefix of at most 4096 bytes that ends on a
// character boundary, followed by "… [truncated]".
std::string journal_input_preview(std::string_view input);

}  // namespace velk::agent
