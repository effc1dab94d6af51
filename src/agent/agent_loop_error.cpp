#include "agent/agent_loop_error.hpp"

#include <type_traits>
#include <utility>

#include "base/text/debug.hpp"
#include "base/text/debug_duration.hpp"

namespace velk::agent {
namespace {

using Loop = AgentLoopError;

std::string loop_error_chain_debug(const std::vector<std::string>& chain) {
  std::vector<std::string> quoted;
  quoted.reserve(chain.size());
  for (const std::string& id : chain) quoted.push_back(text::debug_quoted(id));
  return text::debug_list(quoted);
}

// One row per variant, found by the variant's type: its stable code, its
// catalogue kind, its message text and its details. A
// variant without a row does not compile.
template <class Variant>
struct LoopErrorRow;

template <>
struct LoopErrorRow<Loop::ToolNotFound> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_404_TOOL";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentToolNotFound;
  static std::string text(const Loop::ToolNotFound& f) {
    return "tool '" + f.name + "' is not registered for this agent";
  }
  static Json details(const Loop::ToolNotFound& f) { return Json{{"tool", f.name}}; }
};

template <>
struct LoopErrorRow<Loop::ToolNotInAgent> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_404_TOOL_NOT_IN_AGENT";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentToolNotInAgent;
  static std::string text(const Loop::ToolNotInAgent& f) {
    return "tool '" + f.name + "' is not attached to this agent";
  }
  static Json details(const Loop::ToolNotInAgent& f) { return Json{{"tool", f.name}}; }
};

template <>
struct LoopErrorRow<Loop::InvalidToolArgs> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_422_TOOL_ARGS";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentToolArgs;
  static std::string text(const Loop::InvalidToolArgs& f) {
    return "tool '" + f.tool + "' arguments invalid: " + f.detail;
  }
  static Json details(const Loop::InvalidToolArgs& f) { return Json{{"tool", f.tool}, {"reason", f.detail}}; }
};

template <>
struct LoopErrorRow<Loop::MaxIterations> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_500_MAX_ITERATIONS";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentMaxIterations;
  static std::string text(const Loop::MaxIterations& f) {
    return "agent '" + f.agent + "' exceeded max iterations (" + std::to_string(f.cap) + ")";
  }
  static Json details(const Loop::MaxIterations& f) { return Json{{"agent", f.agent}, {"max_iterations", f.cap}}; }
};

template <>
struct LoopErrorRow<Loop::Provider> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_502_PROVIDER";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentProviderCall;
  static std::string text(const Loop::Provider& f) { return "provider call failed: " + std::string(f.error.what()); }
  static Json details(const Loop::Provider& f) { return Json{{"provider_code", drune::provider_error_code(f.error)}}; }
};

template <>
struct LoopErrorRow<Loop::Tool> {
  static constexpr std::string_view kCode = "DRUNE_TOOL_400_INVALID_SCHEMA";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::ToolInvalidSchema;
  static std::string text(const Loop::Tool& f) { return f.error.what(); }
  static Json details(const Loop::Tool&) { return Json{{"tool_code", kCode}}; }
};

template <>
struct LoopErrorRow<Loop::Prompt> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_422_PROMPT";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentPromptRender;
  static std::string text(const Loop::Prompt& f) {
    return "agent '" + f.agent + "' prompt rendering failed: " + f.detail;
  }
  static Json details(const Loop::Prompt& f) { return Json{{"agent", f.agent}, {"reason", f.detail}}; }
};

template <>
struct LoopErrorRow<Loop::LoopMessageType> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_422_LOOP_MESSAGE_TYPE";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentLoopMessageType;
  static std::string text(const Loop::LoopMessageType& f) {
    return "loop history contains a non-" + drune::provider_name_debug(f.provider) + " message: " + f.detail;
  }
  static Json details(const Loop::LoopMessageType& f) {
    return Json{{"provider", drune::provider_name_debug(f.provider)}, {"reason", f.detail}};
  }
};

template <>
struct LoopErrorRow<Loop::ProviderMismatch> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_409_PROVIDER_MISMATCH";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentProviderMismatch;
  static std::string text(const Loop::ProviderMismatch& f) {
    return "agent '" + f.agent + "' bound to " + drune::provider_name_debug(f.agent_provider) +
           " cannot run a prompt for " + drune::provider_name_debug(f.prompt_provider);
  }
  static Json details(const Loop::ProviderMismatch& f) {
    return Json{{"agent", f.agent},
                {"agent_provider", drune::provider_name_debug(f.agent_provider)},
                {"prompt_provider", drune::provider_name_debug(f.prompt_provider)}};
  }
};

template <>
struct LoopErrorRow<Loop::DelegationDepthExceeded> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_412_DELEGATION_DEPTH";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentDelegationDepth;
  static std::string text(const Loop::DelegationDepthExceeded& f) {
    return "agent delegation depth exceeded for chain: " + loop_error_chain_debug(f.chain);
  }
  static Json details(const Loop::DelegationDepthExceeded& f) {
    Json chain = Json::array();
    for (const std::string& id : f.chain) chain.push_back(id);
    return Json{{"chain", std::move(chain)}};
  }
};

template <>
struct LoopErrorRow<Loop::CallbackPanic> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_500_CALLBACK_PANIC";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentCallbackPanic;
  static std::string text(const Loop::CallbackPanic& f) { return "callback '" + f.hook + "' panicked: " + f.payload; }
  static Json details(const Loop::CallbackPanic& f) { return Json{{"hook", f.hook}, {"payload", f.payload}}; }
};

template <>
struct LoopErrorRow<Loop::SessionRecentFailed> {
  static constexpr std::string_view kCode = "DRUNE_SESSION_500_RECENT";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::SessionRecentFailed;
  static std::string text(const Loop::SessionRecentFailed& f) {
    return "session '" + f.session_id + "' recent fetch failed: " + f.source.what();
  }
  static Json details(const Loop::SessionRecentFailed& f) { return Json{{"session_id", f.session_id}}; }
};

template <>
struct LoopErrorRow<Loop::SessionAppendFailed> {
  static constexpr std::string_view kCode = "DRUNE_SESSION_500_APPEND";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::SessionAppendFailed;
  static std::string text(const Loop::SessionAppendFailed& f) {
    return "session '" + f.session_id + "' append failed: " + f.source.what();
  }
  static Json details(const Loop::SessionAppendFailed& f) { return Json{{"session_id", f.session_id}}; }
};

template <>
struct LoopErrorRow<Loop::JournalAppendFailed> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_500_JOURNAL";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentJournalAppend;
  static std::string text(const Loop::JournalAppendFailed& f) {
    return "journal append failed: " + std::string(f.source.what());
  }
  static Json details(const Loop::JournalAppendFailed&) { return Json::object(); }
};

template <>
struct LoopErrorRow<Loop::Timeout> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_504_TIMEOUT";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentTimeout;
  static std::string text(const Loop::Timeout& f) {
    return "agent run exceeded configured timeout (" + text::debug_duration(f.duration) + ")";
  }
  static Json details(const Loop::Timeout& f) {
    return Json{{"timeout_ms", static_cast<std::uint64_t>(
                                   std::chrono::duration_cast<std::chrono::milliseconds>(f.duration).count())}};
  }
};

template <>
struct LoopErrorRow<Loop::StructuredOutputDecode> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_422_STRUCTURED_DECODE";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentStructuredDecode;
  static std::string text(const Loop::StructuredOutputDecode& f) {
    return "agent '" + f.agent + "' returned a non-JSON structured response: " + f.detail;
  }
  static Json details(const Loop::StructuredOutputDecode& f) { return Json{{"agent", f.agent}, {"reason", f.detail}}; }
};

template <>
struct LoopErrorRow<Loop::InvalidArgument> {
  static constexpr std::string_view kCode = "DRUNE_AGENT_422_INVALID_ARGUMENT";
  static constexpr spec::VelkErrorKind kKind = spec::VelkErrorKind::AgentInvalidArgument;
  static std::string text(const Loop::InvalidArgument& f) { return "invalid argument '" + f.name + "': " + f.detail; }
  static Json details(const Loop::InvalidArgument& f) { return Json{{"argument", f.name}, {"reason", f.detail}}; }
};

template <class Held>
using RowOf = LoopErrorRow<std::decay_t<Held>>;

}  // namespace

AgentLoopError::AgentLoopError(Failure failure)
    : spec::CatalogueFailure(std::visit([](const auto& f) { return RowOf<decltype(f)>::text(f); }, failure)),
      failure_(std::move(failure)) {}

AgentLoopError invalid_argument_error(std::string argument, std::string reason) {
  return AgentLoopError(AgentLoopError::InvalidArgument{std::move(argument), std::move(reason)});
}

std::string fmt_agent_error(const AgentLoopError& error) { return error.what(); }

std::string_view agent_error_code(const AgentLoopError& error) noexcept {
  return std::visit([](const auto& f) { return RowOf<decltype(f)>::kCode; }, error.failure());
}

spec::VelkError AgentLoopError::to_velk_error() const {
  return std::visit(
      [this](const auto& f) {
        return spec::VelkError(RowOf<decltype(f)>::kKind, what(), RowOf<decltype(f)>::details(f));
      },
      failure_);
}

}  // namespace velk::agent
