#include "agent/model_answer.hpp"

#include <utility>

#include "agent/agent_loop_error.hpp"
#include "agent/loop_records.hpp"
#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::agent {
namespace {

template <class... F>
struct ModelAnswerVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
ModelAnswerVisit(F...) -> ModelAnswerVisit<F...>;

Json model_answer_parse_arguments(const std::string& tool, std::string_view text) {
  try {
    return json::parse_json_text(text);
  } catch (const ReadError& error) {
    throw AgentLoopError(AgentLoopError::InvalidToolArgs{tool, error.what()});
  }
}

constexpr std::string_view kAnthropicStopReasonNames[] = {"EndTurn", "MaxTokens", "StopSequence",
                                                          "ToolUse", "PauseTurn", "Refusal"};

constexpr std::string_view kGoogleFinishReasonNames[] = {
    "Stop",
    "MaxTokens",
    "Safety",
    "Recitation",
    "Language",
    "Other",
    "Blocklist",
    "ProhibitedContent",
    "Spii",
    "MalformedFunctionCall",
    "FinishReasonUnspecified",
};

// The client registered under the name, called with the request. Throws
// DruneRuntimeError: ProviderNotRegistered, or Provider with the client's
// failure. The request's kind plays no part in the choice.
runtime::Task<drune::ProviderResponse> model_answer_dispatch(const drune::ProviderRegistry& registry,
                                                             const drune::ProviderName& provider,
                                                             drune::ProviderRequest request) {
  const drune::ProviderClientHandle client = registry.lookup(provider);
  if (!client) throw drune::DruneRuntimeError(drune::DruneRuntimeError::ProviderNotRegistered{provider});
  std::optional<drune::ProviderError> failure;
  try {
    co_return co_await client->call(std::move(request));
  } catch (const drune::ProviderError& error) {
    failure = error;
  }
  throw drune::DruneRuntimeError(drune::DruneRuntimeError::Provider{provider, std::move(*failure)});
}

}  // namespace

std::string provider_wire_name(const drune::ProviderName& provider) { return std::string(provider.id()); }

std::string request_model(const drune::ProviderRequest& request) {
  return std::visit(ModelAnswerVisit{
                        [](const drune::OpenAiChatRequest& r) { return r.model; },
                        [](const drune::OpenAiResponsesRequest& r) { return r.model; },
                        [](const drune::OpenAiEmbeddingsRequest& r) { return r.model; },
                        [](const drune::AnthropicMessagesRequest& r) { return r.model; },
                        [](const auto&) { return std::string(); },
                    },
                    static_cast<const drune::ProviderRequest::variant&>(request));
}

std::string finish_detail(const drune::ProviderResponse& response) {
  return std::visit(
      ModelAnswerVisit{
          [](const drune::OpenAiChatResponse& r) {
            if (r.choices.empty() || !r.choices.front().finish_reason) return std::string("other");
            return *r.choices.front().finish_reason;
          },
          [](const drune::OpenAiResponsesResponse& r) {
            for (const drune::OpenAiResponseItem& item : r.output) {
              if (std::holds_alternative<drune::OpenAiFunctionCallItem>(item)) return std::string("ToolCalls");
            }
            if (r.status == "completed") return std::string("Stop");
            if (r.status == "incomplete") return std::string("Length");
            return std::string("Other");
          },
          [](const drune::AnthropicMessagesResponse& r) {
            if (!r.stop_reason) return std::string("other");
            return std::string(kAnthropicStopReasonNames[static_cast<std::size_t>(*r.stop_reason)]);
          },
          [](const drune::GoogleGenerateContentResponse& r) {
            if (r.candidates.empty() || !r.candidates.front().finish_reason) return std::string("other");
            return std::string(kGoogleFinishReasonNames[static_cast<std::size_t>(*r.candidates.front().finish_reason)]);
          },
          [](const drune::KuvResponse&) { return std::string("Stop"); },
          [](const auto&) { return std::string("Other"); },
      },
      static_cast<const drune::ProviderResponse::variant&>(response));
}

runtime::Task<drune::ProviderResponse> call_model_journaled(const RunJournal& journal,
                                                            const drune::ProviderRegistry& registry,
                                                            const drune::ProviderName& provider,
                                                            drune::ProviderRequest request, std::uint32_t iteration) {
  JournalEntry model_called = ModelCalled{provider_wire_name(provider), request_model(request), iteration};
  co_await append_journal_entry(journal, std::move(model_called));
  std::optional<drune::ProviderResponse> answered;
  std::optional<drune::DruneRuntimeError> dispatch_failure;
  try {
    answered = co_await model_answer_dispatch(registry, provider, std::move(request));
  } catch (const drune::DruneRuntimeError& error) {
    dispatch_failure = error;
  }
  JournalEntry model_answered =
      dispatch_failure ? ModelAnswered{"provider_error:" + std::string(dispatch_failure->what()), iteration, true}
                       : ModelAnswered{finish_detail(*answered), iteration, false};
  co_await append_journal_entry(journal, std::move(model_answered));
  if (dispatch_failure) throw AgentLoopError(AgentLoopError::Provider{std::move(*dispatch_failure)});
  co_return std::move(*answered);
}

HistoryMessage response_to_history(const std::string& agent_id, const drune::ProviderResponse& response) {
  using Kind = drune::ProviderName::Kind;
  return std::visit(
      ModelAnswerVisit{
          [&](const drune::OpenAiChatResponse& r) -> HistoryMessage {
            if (r.choices.empty()) {
              throw AgentLoopError(AgentLoopError::LoopMessageType{
                  {Kind::OpenAi, ""}, "agent '" + agent_id + "' received OpenAI response with no choices"});
            }
            return r.choices.front().message;
          },
          [&](const drune::OpenAiResponsesResponse& r) -> HistoryMessage { return r.output; },
          [&](const drune::AnthropicMessagesResponse& r) -> HistoryMessage {
            return drune::AnthropicMessage{r.role, r.content};
          },
          [&](const drune::GoogleGenerateContentResponse& r) -> HistoryMessage {
            if (r.candidates.empty()) {
              throw AgentLoopError(AgentLoopError::LoopMessageType{
                  {Kind::Google, ""}, "agent '" + agent_id + "' received Google response with no candidates"});
            }
            const drune::GoogleAnswerContent& content = r.candidates.front().content;
            return drune::GoogleContent{content.role.value_or("model"), content.parts};
          },
          [&](const auto&) -> HistoryMessage {
            throw AgentLoopError(AgentLoopError::LoopMessageType{
                drune::ProviderName::custom("unsupported"), "response shape does not support tool-loop conversation"});
          },
      },
      static_cast<const drune::ProviderResponse::variant&>(response));
}

std::vector<ToolCall> extract_tool_calls(const drune::ProviderResponse& response) {
  std::vector<ToolCall> calls;
  std::visit(
      ModelAnswerVisit{
          [&](const drune::OpenAiChatResponse& r) {
            if (r.choices.empty() || !r.choices.front().message.tool_calls) return;
            for (const drune::OpenAiToolCall& call : *r.choices.front().message.tool_calls) {
              calls.push_back(ToolCall{call.id, call.function.name,
                                       model_answer_parse_arguments(call.function.name, call.function.arguments)});
            }
          },
          [&](const drune::OpenAiResponsesResponse& r) {
            for (const drune::OpenAiResponseItem& item : r.output) {
              if (const auto* call = std::get_if<drune::OpenAiFunctionCallItem>(&item)) {
                calls.push_back(
                    ToolCall{call->call_id, call->name, model_answer_parse_arguments(call->name, call->arguments)});
              }
            }
          },
          [&](const drune::AnthropicMessagesResponse& r) {
            for (const drune::AnthropicContentBlock& block : r.content) {
              if (const auto* use = std::get_if<drune::AnthropicToolUseBlock>(&block)) {
                calls.push_back(ToolCall{use->id, use->name,
                                         model_answer_parse_arguments(use->name, json::compact_json_text(use->input))});
              }
            }
          },
          [&](const drune::GoogleGenerateContentResponse& r) {
            if (r.candidates.empty()) return;
            for (const drune::GooglePart& part : r.candidates.front().content.parts) {
              if (const auto* call = std::get_if<drune::GoogleFunctionCallPart>(&part)) {
                const drune::GoogleFunctionCall& function = call->function_call;
                calls.push_back(
                    ToolCall{function.name, function.name,
                             model_answer_parse_arguments(function.name, json::compact_json_text(function.args))});
              }
            }
          },
          [&](const auto&) {},
      },
      static_cast<const drune::ProviderResponse::variant&>(response));
  return calls;
}

}  // namespace velk::agent
