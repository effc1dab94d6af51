#include "agent/run_result.hpp"

#include <utility>

#include "agent/agent_loop_error.hpp"
#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/text/unicode_space.hpp"

namespace velk::agent {

std::optional<Json> parse_structured_output(const std::string& agent_id, const spec::PromptSpec& prompt,
                                            std::string_view text) {
  if (!prompt.response_type) return std::nullopt;
  Json value;
  try {
    value = json::parse_json_text(text::trim_unicode_space(text));
  } catch (const ReadError& error) {
    throw AgentLoopError(AgentLoopError::StructuredOutputDecode{agent_id, error.what()});
  }
  if (!value.is_object()) {
    throw AgentLoopError(AgentLoopError::StructuredOutputDecode{agent_id, "structured output must be a JSON object"});
  }
  return value;
}

AgentRun aborted_run(spec::VelkError error, std::uint32_t iterations, Conversation conversation) {
  AgentRun run;
  run.iterations = iterations;
  run.finish_reason = FinishReason::CallbackAborted;
  run.conversation = std::move(conversation);
  run.error = std::move(error);
  return run;
}

}  // namespace velk::agent
