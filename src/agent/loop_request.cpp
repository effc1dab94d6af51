#include "agent/loop_request.hpp"

#include <utility>

#include "agent/agent_loop_error.hpp"
#include "base/json/json_writer.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/responses_input_items.hpp"

namespace velk::agent {
namespace {

template <class... F>
struct LoopRequestVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
LoopRequestVisit(F...) -> LoopRequestVisit<F...>;

drune::ProviderName loop_request_class_provider(RequestClass request_class) {
  using Kind = drune::ProviderName::Kind;
  switch (request_class) {
    case RequestClass::Anthropic: return {Kind::Anthropic, ""};
    case RequestClass::Gemini: return {Kind::Google, ""};
    case RequestClass::Chat:
    case RequestClass::Responses: break;
  }
  return {Kind::OpenAi, ""};
}

[[noreturn]] void throw_mismatched_history(RequestClass request_class, std::string detail) {
  throw AgentLoopError(AgentLoopError::LoopMessageType{loop_request_class_provider(request_class), std::move(detail)});
}

// The class a history item belongs to; raw items belong to none.
bool loop_request_item_matches(RequestClass request_class, const HistoryMessage& item) {
  switch (request_class) {
    case RequestClass::Chat: return std::holds_alternative<drune::OpenAiChatMessage>(item);
    case RequestClass::Responses: return std::holds_alternative<std::vector<drune::OpenAiResponseItem>>(item);
    case RequestClass::Anthropic: return std::holds_alternative<drune::AnthropicMessage>(item);
    case RequestClass::Gemini: return std::holds_alternative<drune::GoogleContent>(item);
  }
  return false;
}

HistoryMessage loop_request_text_item(RequestClass request_class, std::string role, std::string text) {
  switch (request_class) {
    case RequestClass::Chat: {
      drune::OpenAiChatMessage message;
      message.role = std::move(role);
      message.content = drune::OpenAiMessageContent(std::move(text));
      return message;
    }
    case RequestClass::Responses:
      return std::vector<drune::OpenAiResponseItem>{drune::OpenAiMessageItem{
          std::move(role), {drune::OpenAiResponseContentPart(drune::OpenAiInputTextPart{std::move(text)})}}};
    case RequestClass::Anthropic: {
      drune::AnthropicTextBlock block;
      block.text = std::move(text);
      return drune::AnthropicMessage{std::move(role), {drune::AnthropicContentBlock(std::move(block))}};
    }
    case RequestClass::Gemini: break;
  }
  return drune::GoogleContent{std::move(role), {drune::GooglePart(drune::GoogleTextPart{std::move(text)})}};
}

HistoryMessage loop_request_tool_result_item(RequestClass request_class, const ToolResultTurn& turn) {
  switch (request_class) {
    case RequestClass::Chat: {
      drune::OpenAiChatMessage message;
      message.role = "tool";
      message.content = drune::OpenAiMessageContent(json::compact_json_text(turn.content));
      message.tool_call_id = turn.call_id;
      return message;
    }
    case RequestClass::Responses:
      return std::vector<drune::OpenAiResponseItem>{drune::OpenAiFunctionCallOutputItem{
          turn.call_id, drune::OpenAiFunctionCallOutput(json::compact_json_text(turn.content))}};
    case RequestClass::Anthropic: {
      drune::AnthropicToolResultBlock block;
      block.tool_use_id = turn.call_id;
      block.content = drune::AnthropicToolResultContent(json::compact_json_text(turn.content));
      block.is_error = !turn.ok;
      return drune::AnthropicMessage{"user", {drune::AnthropicContentBlock(std::move(block))}};
    }
    case RequestClass::Gemini: break;
  }
  Json response = Json::object();
  response["content"] = turn.content;
  drune::GoogleFunctionResponsePart part{drune::GoogleFunctionResponse{turn.call_id, std::move(response)}};
  return drune::GoogleContent{"function", {drune::GooglePart(std::move(part))}};
}

HistoryMessage loop_request_turn_item(RequestClass request_class, const std::string& agent_id,
                                      const ConversationTurn& turn) {
  return std::visit(LoopRequestVisit{
                        [&](const SystemTurn& t) { return loop_request_text_item(request_class, "system", t.content); },
                        [&](const UserTurn& t) { return loop_request_text_item(request_class, "user", t.content); },
                        [&](const AssistantTurn& t) {
                          if (!loop_request_item_matches(request_class, t.message)) {
                            throw_mismatched_history(
                                request_class,
                                "agent '" + agent_id + "' conversation contains a mismatched assistant message");
                          }
                          return t.message;
                        },
                        [&](const ToolResultTurn& t) { return loop_request_tool_result_item(request_class, t); },
                    },
                    static_cast<const ConversationTurn::variant&>(turn));
}

// The items of one class, in order; `keep_system` false leaves out items
// whose role is "system".
template <class Item>
std::vector<Item> loop_request_items_of(RequestClass request_class, std::vector<HistoryMessage>& history,
                                        bool keep_system) {
  std::vector<Item> items;
  items.reserve(history.size());
  for (HistoryMessage& message : history) {
    Item* item = std::get_if<Item>(&message);
    if (item == nullptr) {
      throw_mismatched_history(request_class, "provider-native loop history contains a mismatched message variant");
    }
    if constexpr (requires { item->role; }) {
      if (!keep_system && item->role == "system") continue;
    }
    items.push_back(std::move(*item));
  }
  return items;
}

// A session's assistant text in the form of the prompt's request.
HistoryMessage session_assistant_message(const drune::ProviderRequest& prompt_request, std::string text) {
  if (prompt_request.kind() == drune::ProviderRequestKind::OpenAiResponses) {
    return std::vector<drune::OpenAiResponseItem>{drune::OpenAiMessageItem{
        "assistant", {drune::OpenAiResponseContentPart(drune::OpenAiOutputTextPart{std::move(text)})}}};
  }
  switch (spec::request_provider_name(prompt_request).kind) {
    case drune::ProviderName::Kind::Anthropic: {
      drune::AnthropicTextBlock block;
      block.text = std::move(text);
      return drune::AnthropicMessage{"assistant", {drune::AnthropicContentBlock(std::move(block))}};
    }
    case drune::ProviderName::Kind::Google:
    case drune::ProviderName::Kind::Vertex:
      return drune::GoogleContent{"model", {drune::GooglePart(drune::GoogleTextPart{std::move(text)})}};
    default: break;
  }
  drune::OpenAiChatMessage message;
  message.role = "assistant";
  message.content = drune::OpenAiMessageContent(std::move(text));
  return message;
}

}  // namespace

RequestClass classify_request_shape(const std::string& agent_id, const drune::ProviderRequest& request) {
  auto refuse = [&](std::string refusal) -> RequestClass {
    throw AgentLoopError(AgentLoopError::Prompt{agent_id, std::move(refusal)});
  };
  switch (request.kind()) {
    case drune::ProviderRequestKind::OpenAiChatCompletion: return RequestClass::Chat;
    case drune::ProviderRequestKind::OpenAiResponses: return RequestClass::Responses;
    case drune::ProviderRequestKind::AnthropicMessage: return RequestClass::Anthropic;
    case drune::ProviderRequestKind::GeminiGenerateContent: return RequestClass::Gemini;
    case drune::ProviderRequestKind::OpenAiEmbeddings:
    case drune::ProviderRequestKind::GoogleBatchEmbed:
      return refuse("embedding-only request shapes cannot drive an agent tool loop");
    case drune::ProviderRequestKind::VertexPredict:
      return refuse("vertex prediction requests cannot drive an agent tool loop");
    case drune::ProviderRequestKind::KuvSystemOne: return refuse("request shape does not support tool-loop dispatch");
    case drune::ProviderRequestKind::RawV1: break;
  }
  return refuse("raw " + drune::provider_name_debug(std::get<drune::RawV1>(request).provider) +
                " passthrough request shape cannot drive an agent tool loop");
}

std::vector<HistoryMessage> seed_history(const std::string& agent_id, const drune::ProviderRequest& rendered) {
  const RequestClass request_class = classify_request_shape(agent_id, rendered);
  std::vector<HistoryMessage> seed;
  switch (request_class) {
    case RequestClass::Chat:
      for (const drune::OpenAiChatMessage& message : std::get<drune::OpenAiChatRequest>(rendered).messages) {
        seed.emplace_back(message);
      }
      break;
    case RequestClass::Responses: {
      const spec::InputItems items =
          spec::user_messages_from_input(std::get<drune::OpenAiResponsesRequest>(rendered).input);
      for (const drune::OpenAiResponseItem& item : items.items()) {
        seed.emplace_back(std::vector<drune::OpenAiResponseItem>{item});
      }
      break;
    }
    case RequestClass::Anthropic:
      for (const drune::AnthropicMessage& message : std::get<drune::AnthropicMessagesRequest>(rendered).messages) {
        seed.emplace_back(message);
      }
      break;
    case RequestClass::Gemini:
      for (const drune::GoogleContent& content : std::get<drune::GoogleGenerateContentRequest>(rendered).contents) {
        seed.emplace_back(content);
      }
      break;
  }
  return seed;
}

std::vector<ConversationTurn> session_history(const drune::ProviderRequest& prompt_request,
                                              std::vector<SessionTurn> turns) {
  std::vector<ConversationTurn> history;
  history.reserve(turns.size());
  for (SessionTurn& turn : turns) {
    switch (turn.role) {
      case Role::System: history.emplace_back(SystemTurn{std::move(turn.content)}); break;
      case Role::User: history.emplace_back(UserTurn{std::move(turn.content)}); break;
      case Role::Assistant:
        if (!turn.content.empty()) {
          history.emplace_back(AssistantTurn{session_assistant_message(prompt_request, std::move(turn.content))});
        }
        break;
      case Role::Tool: break;
    }
  }
  return history;
}

drune::ProviderRequest build_loop_request(const std::string& agent_id, const drune::ProviderRequest& base_request,
                                          const std::vector<HistoryMessage>& seed, const Conversation& conversation) {
  std::vector<HistoryMessage> history = seed;
  const RequestClass request_class = classify_request_shape(agent_id, base_request);
  history.reserve(history.size() + conversation.turns.size());
  for (const ConversationTurn& turn : conversation.turns) {
    history.push_back(loop_request_turn_item(request_class, agent_id, turn));
  }
  drune::ProviderRequest request = base_request;
  switch (request_class) {
    case RequestClass::Chat:
      std::get<drune::OpenAiChatRequest>(request).messages =
          loop_request_items_of<drune::OpenAiChatMessage>(request_class, history, true);
      break;
    case RequestClass::Responses: {
      std::vector<drune::OpenAiResponseItem> input;
      for (auto& items : loop_request_items_of<std::vector<drune::OpenAiResponseItem>>(request_class, history, true)) {
        for (auto& item : items) input.push_back(std::move(item));
      }
      std::get<drune::OpenAiResponsesRequest>(request).input = drune::OpenAiResponsesInput(std::move(input));
      break;
    }
    case RequestClass::Anthropic:
      std::get<drune::AnthropicMessagesRequest>(request).messages =
          loop_request_items_of<drune::AnthropicMessage>(request_class, history, false);
      break;
    case RequestClass::Gemini:
      std::get<drune::GoogleGenerateContentRequest>(request).contents =
          loop_request_items_of<drune::GoogleContent>(request_class, history, false);
      break;
  }
  return request;
}

std::vector<spec::ToolDefinition> tool_definitions(const std::vector<AgentToolHandle>& tools) {
  std::vector<spec::ToolDefinition> definitions;
  definitions.reserve(tools.size());
  for (const AgentToolHandle& tool : tools) {
    definitions.push_back(spec::ToolDefinition{tool->name(), tool->description(), tool->input_schema()});
  }
  return definitions;
}

}  // namespace velk::agent
