#pragma once

// What the loop reads of one model call: where it goes, what it is called
// in the journal, the assistant message it adds to the conversation and the
// tool calls it asks for.

#include <cstdint>
#include <string>
#include <vector>

#include "agent/loop_request.hpp"
#include "agent/run_journal.hpp"
#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/envelope/provider_response.hpp"
#include "drune/provider_name.hpp"
#include "drune/providers/provider_registry.hpp"

namespace velk::agent {

// One function call the model asked for.
struct ToolCall {
  // Gemini calls carry no id: the function name stands in for it.
  std::string call_id;
  std::string name;
  Json arguments;
  friend bool operator==(const ToolCall&, const ToolCall&) = default;
};

// "openai", "anthropic", "google", "vertex", "kuv" or the custom name.
std::string provider_wire_name(const drune::ProviderName& provider);

// The body's `model` for chat, Responses, embeddings and Anthropic requests;
// empty for every other kind.
std::string request_model(const drune::ProviderRequest& request);

// How the answer finished, as the journal's ModelAnswered entry says it.
std::string finish_detail(const drune::ProviderResponse& response);

// The model call of one iteration between its two journal entries:
// ModelCalled (the provider's wire name, the request's model), then
// ModelAnswered (the finish detail, or "provider_error:" and the failure's
// text). Throws AgentLoopError Provider for the dispatch's failure, once it
// is journaled, and JournalAppendFailed.
runtime::Task<drune::ProviderResponse> call_model_journaled(const RunJournal& journal,
                                                            const drune::ProviderRegistry& registry,
                                                            const drune::ProviderName& provider,
                                                            drune::ProviderRequest request, std::uint32_t iteration);

// The assistant message of an answer. Throws AgentLoopError LoopMessageType
// for a chat answer without choices, a Gemini answer without candidates and
// any kind the loop cannot converse in.
HistoryMessage response_to_history(const std::string& agent_id, const drune::ProviderResponse& response);

// The calls in the answer's order, arguments parsed as one JSON value each.
// Throws AgentLoopError InvalidToolArgs (the tool's name, the parser's text)
// for arguments that are not JSON.
std::vector<ToolCall> extract_tool_calls(const drune::ProviderResponse& response);

}  // namespace velk::agent
