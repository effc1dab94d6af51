#pragma once

// The result of one agent run: what the model finally said, why the run
// ended, how many iterations it took, every turn of it, and the terminal
// error of an aborted run. A run handed back by caller code is read from
// its JSON form: an object with "output", "iterations", "finish_reason" and
// "conversation", and optionally "error", "errors" and "structured_output",
// or an array of those members in that order (four to seven of them).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/conversation/conversation_turn.hpp"
#include "base/record/declare.hpp"
#include "base/value/json.hpp"
#include "drune/envelope/provider_response.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/error/velk_error_record.hpp"

namespace velk::agent {

enum class FinishReason : std::uint8_t {
  ModelStopped,
  MaxIterations,
  CallbackAborted,
  ProviderError,
  ToolError,
  Timeout
};

inline constexpr std::size_t kFinishReasonCount = 6;

// "ModelStopped", "MaxIterations", ...
std::string_view finish_reason_name(FinishReason reason);

// One further error record of a run; only a run handed back by caller code
// carries any.
struct RunError {
  std::string code;
  std::string detail;
  std::uint32_t iteration = 0;
  friend bool operator==(const RunError&, const RunError&) = default;
};

struct AgentRun {
  // The final assistant text; empty for an aborted run.
  std::string output;
  std::uint32_t iterations = 0;
  FinishReason finish_reason = FinishReason::ModelStopped;
  Conversation conversation;
  std::optional<spec::VelkError> error;
  std::vector<RunError> errors;
  // The parsed output of a prompt that declared an output schema: an object.
  std::optional<Json> structured_output;
  // The final provider response, shared and never changed; not part of the
  // JSON form.
  std::shared_ptr<const drune::ProviderResponse> provider_response;
  friend bool operator==(const AgentRun&, const AgentRun&) = default;
};

// The input and output token counts of the run's final provider response
// (not sums over the run); both 0 without a response, without a usage block,
// or for a dialect that reports none (embeddings, Vertex predictions, raw).
struct RunTokenCounts {
  std::uint64_t input = 0;
  std::uint64_t output = 0;
  friend bool operator==(const RunTokenCounts&, const RunTokenCounts&) = default;
};

RunTokenCounts agent_run_token_counts(const AgentRun& run);

// Failures are ReadError with the reader's messages. The run read has no
// provider response.
AgentRun agent_run_from_json_value(const Json& value);

// A wire name as a string, or an object whose one member is a wire name
// holding null.
FinishReason finish_reason_from_json_value(const Json& value);
FinishReason finish_reason_from_wire_name(std::string_view name);

const record::Enumeration<FinishReason>& describe(record::Tag<FinishReason>);
const record::RecordSpec& describe(record::Tag<RunError>);
const record::RecordSpec& describe(record::Tag<AgentRun>);

}  // namespace velk::agent
