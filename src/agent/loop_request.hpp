#pragma once

// Which native requests can drive the tool loop, the history a run starts
// from (the rendered prompt's messages, and the turns its session kept), and
// the request rebuilt before every model call: the rendered request with its
// message list replaced by the seed history and the run's conversation in
// the provider's own message form.

#include <string>
#include <vector>

#include "agent/agent_tool.hpp"
#include "agent/conversation/conversation_turn.hpp"
#include "agent/session_turn.hpp"
#include "drune/envelope/provider_native_message.hpp"
#include "drune/envelope/provider_request.hpp"
#include "spec/prompt/tool_definitions.hpp"

namespace velk::agent {

enum class RequestClass { Chat, Responses, Anthropic, Gemini };

// One provider-native message of the loop.
using HistoryMessage = drune::ProviderNativeMessage;

// The class of a request kind that can drive the loop. Any other kind
// throws AgentLoopError Prompt (the agent id and the refusal: embeddings,
// Vertex predictions, kuv, raw passthrough).
RequestClass classify_request_shape(const std::string& agent_id, const drune::ProviderRequest& request);

// The rendered request's own messages, one history item each (a Responses
// text input is one user message); nothing else of the request.
std::vector<HistoryMessage> seed_history(const std::string& agent_id, const drune::ProviderRequest& rendered);

// The conversation a run starts from when its session kept `turns`, in their
// order: system and user turns as they are, each assistant text as a message
// in the form of the prompt's request. A kept assistant turn holds the
// model's text and not the tool calls it made, so no tool result could answer
// a call of the message before it, as every provider requires: tool turns are
// left out, and so are assistant turns without text (those that only asked
// for tools; an empty text is refused by Anthropic and Gemini).
std::vector<ConversationTurn> session_history(const drune::ProviderRequest& prompt_request,
                                              std::vector<SessionTurn> turns);

// The base request with its messages replaced by the seed history and the
// conversation converted for its class; system turns never reach an
// Anthropic or Gemini request. Throws AgentLoopError: Prompt for a refused
// kind, LoopMessageType for an assistant turn of another class.
drune::ProviderRequest build_loop_request(const std::string& agent_id, const drune::ProviderRequest& base_request,
                                          const std::vector<HistoryMessage>& seed, const Conversation& conversation);

// One definition per tool, in the agent's order; output schemas are never
// offered.
std::vector<spec::ToolDefinition> tool_definitions(const std::vector<AgentToolHandle>& tools);

}  // namespace velk::agent
