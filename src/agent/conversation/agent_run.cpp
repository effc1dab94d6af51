#include "agent/conversation/agent_run.hpp"

#include <type_traits>
#include <variant>

#include "base/record/record.hpp"

namespace velk::agent {
namespace {

struct FinishReasonNames {
  std::string_view wire;
  std::string_view name;
};

constexpr FinishReasonNames kFinishReasonNames[kFinishReasonCount] = {
    {"model_stopped", "ModelStopped"},   {"max_iterations", "MaxIterations"}, {"callback_aborted", "CallbackAborted"},
    {"provider_error", "ProviderError"}, {"tool_error", "ToolError"},         {"timeout", "Timeout"},
};

template <typename Usage>
RunTokenCounts run_counts_of(const std::optional<Usage>& usage, std::uint64_t Usage::*input,
                             std::uint64_t Usage::*output) {
  if (!usage) return {};
  return {(*usage).*input, (*usage).*output};
}

RunTokenCounts run_counts_of_response(const drune::ProviderResponse& response) {
  return std::visit(
      [](const auto& reply) -> RunTokenCounts {
        using Reply = std::decay_t<decltype(reply)>;
        if constexpr (std::is_same_v<Reply, drune::OpenAiChatResponse>) {
          return run_counts_of(reply.usage, &drune::OpenAiUsage::prompt_tokens, &drune::OpenAiUsage::completion_tokens);
        } else if constexpr (std::is_same_v<Reply, drune::OpenAiResponsesResponse>) {
          return run_counts_of(reply.usage, &drune::OpenAiResponsesUsage::input_tokens,
                               &drune::OpenAiResponsesUsage::output_tokens);
        } else if constexpr (std::is_same_v<Reply, drune::AnthropicMessagesResponse>) {
          return {reply.usage.input_tokens, reply.usage.output_tokens};
        } else if constexpr (std::is_same_v<Reply, drune::GoogleGenerateContentResponse>) {
          return run_counts_of(reply.usage_metadata, &drune::GoogleUsageMetadata::prompt_token_count,
                               &drune::GoogleUsageMetadata::candidates_token_count);
        } else if constexpr (std::is_same_v<Reply, drune::KuvResponse>) {
          return run_counts_of(reply.usage, &drune::KuvUsage::input_tokens, &drune::KuvUsage::output_tokens);
        } else {
          return {};
        }
      },
      static_cast<const drune::ProviderResponse::variant&>(response));
}

}  // namespace

std::string_view finish_reason_name(FinishReason reason) {
  return kFinishReasonNames[static_cast<std::size_t>(reason)].name;
}

const record::Enumeration<FinishReason>& describe(record::Tag<FinishReason>) {
  static const record::Enumeration<FinishReason> spec("FinishReason", [] {
    std::vector<std::pair<FinishReason, std::string_view>> values;
    for (std::size_t i = 0; i < kFinishReasonCount; ++i) {
      values.emplace_back(static_cast<FinishReason>(i), kFinishReasonNames[i].wire);
    }
    return values;
  }());
  return spec;
}

const record::RecordSpec& describe(record::Tag<RunError>) {
  using namespace velk::record;
  static const RecordSpec spec("RunError", Unknown::Ignore,
                               {
                                   required<&RunError::code>("code"),
                                   required<&RunError::detail>("detail"),
                                   required<&RunError::iteration>("iteration"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<AgentRun>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "AgentRun", Unknown::Ignore,
      {
          required<&AgentRun::output>("output"),
          required<&AgentRun::iterations>("iterations"),
          required<&AgentRun::finish_reason>("finish_reason"),
          required<&AgentRun::conversation>("conversation"),
          optional<&AgentRun::error>("error"),
          defaulted<&AgentRun::errors>("errors"),
          optional<&AgentRun::structured_output, OptionalCodec<JsonObjectCodec>>("structured_output"),
      });
  return spec;
}

RunTokenCounts agent_run_token_counts(const AgentRun& run) {
  return run.provider_response ? run_counts_of_response(*run.provider_response) : RunTokenCounts{};
}

AgentRun agent_run_from_json_value(const Json& value) { return record::read_from_value<AgentRun>(value); }

FinishReason finish_reason_from_json_value(const Json& value) { return record::read_from_value<FinishReason>(value); }

FinishReason finish_reason_from_wire_name(std::string_view name) {
  return record::read_from_value<FinishReason>(Json(std::string(name)));
}

}  // namespace velk::agent
