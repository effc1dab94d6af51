#pragma once

// The results a run ends with: the structured output of a declared schema,
// and the shape of a run aborted by a failing hook.

#include <cstdint>
#include <optional>
#include <string>

#include "agent/conversation/agent_run.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::agent {

// Nothing when the prompt declares no output schema (the text is not looked
// at); else the text, trimmed of Unicode white space, parsed as one JSON
// object. Throws AgentLoopError StructuredOutputDecode: the parser's text,
// or "structured output must be a JSON object".
std::optional<Json> parse_structured_output(const std::string& agent_id, const spec::PromptSpec& prompt,
                                            std::string_view text);

// Finish reason callback_aborted with the hook's error, an empty output, no
// structured output and no provider response.
AgentRun aborted_run(spec::VelkError error, std::uint32_t iterations, Conversation conversation);

}  // namespace velk::agent
