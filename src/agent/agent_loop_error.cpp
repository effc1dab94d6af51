#include "agent/agent_loop_error.hpp"

#include <array>
#include <utility>

#include "base/text/debug.hpp"
#include "base/text/debug_duration.hpp"

namespace velk::agent {
namespace {

template <class... F>
struct LoopErrorVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
LoopErrorVisit(F...) -> LoopErrorVisit<F...>;

using Loop = AgentLoopError;

std::string loop_error_chain_debug(const std::vector<std::string>& chain) {
  std::vector<std::string> quoted;
  quoted.reserve(chain.size());
  for (const std::string& id : chain) quoted.push_back(text::debug_quoted(id));
  return text::debug_list(quoted);
}

std::string loop_error_text(const Loop::Failure& failure) {
  return std::visit(
      LoopErrorVisit{
          [](const Loop::ToolNotFound& f) { return "tool '" + f.name + "' is not registered for this agent"; },
          [](const Loop::ToolNotInAgent& f) { return "tool '" + f.name + "' is not attached to this agent"; },
          [](const Loop::InvalidToolArgs& f) { return "tool '" + f.tool + "' arguments invalid: " + f.detail; },
          [](const Loop::MaxIterations& f) {
            return "agent '" + f.agent + "' exceeded max iterations (" + std::to_string(f.cap) + ")";
          },
          [](const Loop::Provider& f) { return "provider call failed: " + std::string(f.error.what()); },
          [](const Loop::Tool& f) { return std::string(f.error.what()); },
          [](const Loop::Prompt& f) { return "agent '" + f.agent + "' prompt rendering failed: " + f.detail; },
          [](const Loop::LoopMessageType& f) {
            return "loop history contains a non-" + drune::provider_name_debug(f.provider) + " message: " + f.detail;
          },
          [](const Loop::ProviderMismatch& f) {
            return "agent '" + f.agent + "' bound to " + drune::provider_name_debug(f.agent_provider) +
                   " cannot run a prompt for " + drune::provider_name_debug(f.prompt_provider);
          },
          [](const Loop::DelegationDepthExceeded& f) {
            return "agent delegation depth exceeded for chain: " + loop_error_chain_debug(f.chain);
          },
          [](const Loop::CallbackPanic& f) { return "callback '" + f.hook + "' panicked: " + f.payload; },
          [](const Loop::SessionRecentFailed& f) {
            return "session '" + f.session_id + "' recent fetch failed: " + f.source.what();
          },
          [](const Loop::SessionAppendFailed& f) {
            return "session '" + f.session_id + "' append failed: " + f.source.what();
          },
          [](const Loop::JournalAppendFailed& f) { return "journal append failed: " + std::string(f.source.what()); },
          [](const Loop::Timeout& f) {
            return "agent run exceeded configured timeout (" + text::debug_duration(f.duration) + ")";
          },
          [](const Loop::StructuredOutputDecode& f) {
            return "agent '" + f.agent + "' returned a non-JSON structured response: " + f.detail;
          },
          [](const Loop::InvalidArgument& f) { return "invalid argument '" + f.name + "': " + f.detail; },
      },
      failure);
}

struct LoopErrorRow {
  std::string_view code;
  spec::VelkErrorKind kind;
};

// By variant index.
constexpr std::array<LoopErrorRow, std::variant_size_v<Loop::Failure>> kLoopErrorRows{{
    {"DRUNE_AGENT_404_TOOL", spec::VelkErrorKind::AgentToolNotFound},
    {"DRUNE_AGENT_404_TOOL_NOT_IN_AGENT", spec::VelkErrorKind::AgentToolNotInAgent},
    {"DRUNE_AGENT_422_TOOL_ARGS", spec::VelkErrorKind::AgentToolArgs},
    {"DRUNE_AGENT_500_MAX_ITERATIONS", spec::VelkErrorKind::AgentMaxIterations},
    {"DRUNE_AGENT_502_PROVIDER", spec::VelkErrorKind::AgentProviderCall},
    {"DRUNE_TOOL_400_INVALID_SCHEMA", spec::VelkErrorKind::ToolInvalidSchema},
    {"DRUNE_AGENT_422_PROMPT", spec::VelkErrorKind::AgentPromptRender},
    {"DRUNE_AGENT_422_LOOP_MESSAGE_TYPE", spec::VelkErrorKind::AgentLoopMessageType},
    {"DRUNE_AGENT_409_PROVIDER_MISMATCH", spec::VelkErrorKind::AgentProviderMismatch},
    {"DRUNE_AGENT_412_DELEGATION_DEPTH", spec::VelkErrorKind::AgentDelegationDepth},
    {"DRUNE_AGENT_500_CALLBACK_PANIC", spec::VelkErrorKind::AgentCallbackPanic},
    {"DRUNE_SESSION_500_RECENT", spec::VelkErrorKind::SessionRecentFailed},
    {"DRUNE_SESSION_500_APPEND", spec::VelkErrorKind::SessionAppendFailed},
    {"DRUNE_AGENT_500_JOURNAL", spec::VelkErrorKind::AgentJournalAppend},
    {"DRUNE_AGENT_504_TIMEOUT", spec::VelkErrorKind::AgentTimeout},
    {"DRUNE_AGENT_422_STRUCTURED_DECODE", spec::VelkErrorKind::AgentStructuredDecode},
    {"DRUNE_AGENT_422_INVALID_ARGUMENT", spec::VelkErrorKind::AgentInvalidArgument},
}};

Json loop_error_details(const Loop::Failure& failure) {
  Json details = Json::object();
  std::visit(LoopErrorVisit{
                 [&](const Loop::ToolNotFound& f) { details["tool"] = f.name; },
                 [&](const Loop::ToolNotInAgent& f) { details["tool"] = f.name; },
                 [&](const Loop::InvalidToolArgs& f) {
                   details["tool"] = f.tool;
                   details["reason"] = f.detail;
                 },
                 [&](const Loop::MaxIterations& f) {
                   details["agent"] = f.agent;
                   details["max_iterations"] = f.cap;
                 },
                 [&](const Loop::Provider& f) { details["provider_code"] = drune::provider_error_code(f.error); },
                 [&](const Loop::Tool&) { details["tool_code"] = "DRUNE_TOOL_400_INVALID_SCHEMA"; },
                 [&](const Loop::Prompt& f) {
                   details["agent"] = f.agent;
                   details["reason"] = f.detail;
                 },
                 [&](const Loop::LoopMessageType& f) {
                   details["provider"] = drune::provider_name_debug(f.provider);
                   details["reason"] = f.detail;
                 },
                 [&](const Loop::ProviderMismatch& f) {
                   details["agent"] = f.agent;
                   details["agent_provider"] = drune::provider_name_debug(f.agent_provider);
                   details["prompt_provider"] = drune::provider_name_debug(f.prompt_provider);
                 },
                 [&](const Loop::DelegationDepthExceeded& f) {
                   Json chain = Json::array();
                   for (const std::string& id : f.chain) chain.push_back(id);
                   details["chain"] = std::move(chain);
                 },
                 [&](const Loop::CallbackPanic& f) {
                   details["hook"] = f.hook;
                   details["payload"] = f.payload;
                 },
                 [&](const Loop::SessionRecentFailed& f) { details["session_id"] = f.session_id; },
                 [&](const Loop::SessionAppendFailed& f) { details["session_id"] = f.session_id; },
                 [&](const Loop::JournalAppendFailed&) {},
                 [&](const Loop::Timeout& f) {
                   details["timeout_ms"] =
                       static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(f.duration).count());
                 },
                 [&](const Loop::StructuredOutputDecode& f) {
                   details["agent"] = f.agent;
                   details["reason"] = f.detail;
                 },
                 [&](const Loop::InvalidArgument& f) {
                   details["argument"] = f.name;
                   details["reason"] = f.detail;
                 },
             },
             failure);
  return details;
}

std::string session_store_error_debug(const SessionStoreError& error) {
  return text::debug_tuple(error.kind() == SessionStoreError::Kind::RecentFailed ? "RecentFailed" : "AppendFailed",
                           {text::debug_quoted(error.message())});
}

using DebugFields = std::vector<std::pair<std::string, std::string>>;

std::string loop_error_debug(const Loop::Failure& failure) {
  auto q = [](const std::string& value) { return text::debug_quoted(value); };
  return std::visit(
      LoopErrorVisit{
          [&](const Loop::ToolNotFound& f) { return text::debug_record("ToolNotFound", DebugFields{{"name", q(f.name)}}); },
          [&](const Loop::ToolNotInAgent& f) {
            return text::debug_record("ToolNotInAgent", DebugFields{{"name", q(f.name)}});
          },
          [&](const Loop::InvalidToolArgs& f) {
            return text::debug_record("InvalidToolArgs", DebugFields{{"tool", q(f.tool)}, {"detail", q(f.detail)}});
          },
          [&](const Loop::MaxIterations& f) {
            return text::debug_record("MaxIterations",
                                      DebugFields{{"agent", q(f.agent)}, {"cap", std::to_string(f.cap)}});
          },
          [&](const Loop::Provider& f) { return text::debug_tuple("Provider", {q(f.error.what())}); },
          [&](const Loop::Tool& f) {
            const std::optional<std::string> tool =
                f.error.tool() ? std::optional<std::string>(q(*f.error.tool())) : std::nullopt;
            return text::debug_tuple(
                "Tool", {text::debug_record("InvalidSchema", DebugFields{{"tool", text::debug_optional(tool)},
                                                                         {"message", q(f.error.message())}})});
          },
          [&](const Loop::Prompt& f) {
            return text::debug_record("Prompt", DebugFields{{"agent", q(f.agent)}, {"detail", q(f.detail)}});
          },
          [&](const Loop::LoopMessageType& f) {
            return text::debug_record("LoopMessageType", DebugFields{{"provider", drune::provider_name_debug(f.provider)},
                                                                     {"detail", q(f.detail)}});
          },
          [&](const Loop::ProviderMismatch& f) {
            return text::debug_record("ProviderMismatch",
                                      DebugFields{{"agent", q(f.agent)},
                                                  {"agent_provider", drune::provider_name_debug(f.agent_provider)},
                                                  {"prompt_provider", drune::provider_name_debug(f.prompt_provider)}});
          },
          [&](const Loop::DelegationDepthExceeded& f) {
            return text::debug_record("DelegationDepthExceeded", DebugFields{{"chain", loop_error_chain_debug(f.chain)}});
          },
          [&](const Loop::CallbackPanic& f) {
            return text::debug_record("CallbackPanic", DebugFields{{"hook", q(f.hook)}, {"payload", q(f.payload)}});
          },
          [&](const Loop::SessionRecentFailed& f) {
            return text::debug_record("SessionRecentFailed", DebugFields{{"session_id", q(f.session_id)},
                                                                         {"source", session_store_error_debug(f.source)}});
          },
          [&](const Loop::SessionAppendFailed& f) {
            return text::debug_record("SessionAppendFailed", DebugFields{{"session_id", q(f.session_id)},
                                                                         {"source", session_store_error_debug(f.source)}});
          },
          [&](const Loop::JournalAppendFailed& f) {
            return text::debug_record(
                "JournalAppendFailed",
                DebugFields{{"source", text::debug_tuple("AppendFailed", {q(f.source.message())})}});
          },
          [&](const Loop::Timeout& f) {
            return text::debug_record("Timeout", DebugFields{{"duration", text::debug_duration(f.duration)}});
          },
          [&](const Loop::StructuredOutputDecode& f) {
            return text::debug_record("StructuredOutputDecode",
                                      DebugFields{{"agent", q(f.agent)}, {"detail", q(f.detail)}});
          },
          [&](const Loop::InvalidArgument& f) {
            return text::debug_record("InvalidArgument", DebugFields{{"name", q(f.name)}, {"detail", q(f.detail)}});
          },
      },
      failure);
}

}  // namespace

AgentLoopError::AgentLoopError(Failure failure)
    : std::runtime_error(loop_error_text(failure)), failure_(std::move(failure)) {}

AgentLoopError invalid_argument_error(std::string argument, std::string reason) {
  return AgentLoopError(AgentLoopError::InvalidArgument{std::move(argument), std::move(reason)});
}

std::string fmt_agent_error(const AgentLoopError& error) { return error.what(); }

std::string_view agent_error_code(const AgentLoopError& error) noexcept {
  return kLoopErrorRows[error.failure().index()].code;
}

spec::VelkError agent_error_to_catalogue(const AgentLoopError& error) {
  return spec::VelkError(kLoopErrorRows[error.failure().index()].kind, error.what(),
                         loop_error_details(error.failure()));
}

const std::exception* agent_error_source(const AgentLoopError& error) noexcept {
  return std::visit(LoopErrorVisit{
                        [](const Loop::Provider& f) -> const std::exception* { return &f.error; },
                        [](const Loop::SessionRecentFailed& f) -> const std::exception* { return &f.source; },
                        [](const Loop::SessionAppendFailed& f) -> const std::exception* { return &f.source; },
                        [](const Loop::JournalAppendFailed& f) -> const std::exception* { return &f.source; },
                        [](const auto&) -> const std::exception* { return nullptr; },
                    },
                    error.failure());
}

std::string agent_error_debug_string(const AgentLoopError& error) { return loop_error_debug(error.failure()); }

}  // namespace velk::agent
