#include "agent/agent_loop_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::agent {
namespace {

using namespace std::chrono_literals;
using Loop = AgentLoopError;

struct LoopErrorCase {
  Loop::Failure failure;
  std::string text;
  std::string code;
  std::string catalogue_code;
  std::string details;
};

drune::DruneRuntimeError loop_error_unregistered() {
  return drune::DruneRuntimeError(drune::DruneRuntimeError::ProviderNotRegistered{drune::ProviderName::custom("acme")});
}

TEST(AgentLoopError, TextsCodesAndCatalogueRecordsOfEveryVariant) {
  const drune::ProviderName openai{drune::ProviderName::Kind::OpenAi, ""};
  const drune::ProviderName anthropic{drune::ProviderName::Kind::Anthropic, ""};
  const std::vector<LoopErrorCase> cases = {
      {Loop::ToolNotFound{"search"}, "tool 'search' is not registered for this agent", "DRUNE_AGENT_404_TOOL",
       "VELK_AGENT_404_TOOL", R"({"tool":"search"})"},
      {Loop::ToolNotInAgent{"search"}, "tool 'search' is not attached to this agent",
       "DRUNE_AGENT_404_TOOL_NOT_IN_AGENT", "VELK_AGENT_404_TOOL_NOT_IN_AGENT", R"({"tool":"search"})"},
      {Loop::InvalidToolArgs{"search", "EOF while parsing a value at line 1 column 0"},
       "tool 'search' arguments invalid: EOF while parsing a value at line 1 column 0", "DRUNE_AGENT_422_TOOL_ARGS",
       "VELK_AGENT_422_TOOL_ARGS", R"({"tool":"search","reason":"EOF while parsing a value at line 1 column 0"})"},
      {Loop::MaxIterations{"a1", 10}, "agent 'a1' exceeded max iterations (10)", "DRUNE_AGENT_500_MAX_ITERATIONS",
       "VELK_AGENT_500_MAX_ITERATIONS", R"({"agent":"a1","max_iterations":10})"},
      {Loop::Provider{loop_error_unregistered()}, R"(provider call failed: provider not registered: Custom("acme"))",
       "DRUNE_AGENT_502_PROVIDER", "VELK_AGENT_502_PROVIDER", R"({"provider_code":"DRUNE_RUNTIME_404_PROVIDER"})"},
      {Loop::Tool{ToolSchemaError(std::nullopt, "not an object")}, "invalid tool schema for None: not an object",
       "DRUNE_TOOL_400_INVALID_SCHEMA", "VELK_TOOL_400_INVALID_SCHEMA",
       R"({"tool_code":"DRUNE_TOOL_400_INVALID_SCHEMA"})"},
      {Loop::Tool{ToolSchemaError("search", "not an object")},
       R"(invalid tool schema for Some("search"): not an object)", "DRUNE_TOOL_400_INVALID_SCHEMA",
       "VELK_TOOL_400_INVALID_SCHEMA", R"({"tool_code":"DRUNE_TOOL_400_INVALID_SCHEMA"})"},
      {Loop::Prompt{"a1", "render variable missing: topic"},
       "agent 'a1' prompt rendering failed: render variable missing: topic", "DRUNE_AGENT_422_PROMPT",
       "VELK_AGENT_422_PROMPT", R"({"agent":"a1","reason":"render variable missing: topic"})"},
      {Loop::LoopMessageType{anthropic, "mismatch"}, "loop history contains a non-Anthropic message: mismatch",
       "DRUNE_AGENT_422_LOOP_MESSAGE_TYPE", "VELK_AGENT_422_LOOP_MESSAGE_TYPE",
       R"({"provider":"Anthropic","reason":"mismatch"})"},
      {Loop::ProviderMismatch{"a", drune::ProviderName::custom("acme"), openai},
       R"(agent 'a' bound to Custom("acme") cannot run a prompt for OpenAi)", "DRUNE_AGENT_409_PROVIDER_MISMATCH",
       "VELK_AGENT_409_PROVIDER_MISMATCH",
       R"x({"agent":"a","agent_provider":"Custom(\"acme\")","prompt_provider":"OpenAi"})x"},
      {Loop::DelegationDepthExceeded{{"planner", "researcher"}},
       R"(agent delegation depth exceeded for chain: ["planner", "researcher"])", "DRUNE_AGENT_412_DELEGATION_DEPTH",
       "VELK_AGENT_412_DELEGATION_DEPTH", R"({"chain":["planner","researcher"]})"},
      {Loop::CallbackPanic{"before_model", "boom"}, "callback 'before_model' panicked: boom",
       "DRUNE_AGENT_500_CALLBACK_PANIC", "VELK_AGENT_500_CALLBACK_PANIC",
       R"({"hook":"before_model","payload":"boom"})"},
      {Loop::SessionRecentFailed{"s1", SessionStoreError::recent_failed("timeout")},
       "session 's1' recent fetch failed: session recent fetch failed: timeout", "DRUNE_SESSION_500_RECENT",
       "VELK_SESSION_500_RECENT", R"({"session_id":"s1"})"},
      {Loop::SessionAppendFailed{"s1", SessionStoreError::append_failed("full")},
       "session 's1' append failed: session append failed: full", "DRUNE_SESSION_500_APPEND", "VELK_SESSION_500_APPEND",
       R"({"session_id":"s1"})"},
      {Loop::JournalAppendFailed{RunJournalError("disk full")},
       "journal append failed: journal append failed: disk full", "DRUNE_AGENT_500_JOURNAL", "VELK_AGENT_500_JOURNAL",
       "{}"},
      {Loop::Timeout{30s}, "agent run exceeded configured timeout (30s)", "DRUNE_AGENT_504_TIMEOUT",
       "VELK_AGENT_504_TIMEOUT", R"({"timeout_ms":30000})"},
      {Loop::Timeout{1500ms}, "agent run exceeded configured timeout (1.5s)", "DRUNE_AGENT_504_TIMEOUT",
       "VELK_AGENT_504_TIMEOUT", R"({"timeout_ms":1500})"},
      {Loop::Timeout{250ms}, "agent run exceeded configured timeout (250ms)", "DRUNE_AGENT_504_TIMEOUT",
       "VELK_AGENT_504_TIMEOUT", R"({"timeout_ms":250})"},
      {Loop::StructuredOutputDecode{"a1", "structured output must be a JSON object"},
       "agent 'a1' returned a non-JSON structured response: structured output must be a JSON object",
       "DRUNE_AGENT_422_STRUCTURED_DECODE", "VELK_AGENT_422_STRUCTURED_DECODE",
       R"({"agent":"a1","reason":"structured output must be a JSON object"})"},
      {Loop::InvalidArgument{"session", "must define callable recent()"},
       "invalid argument 'session': must define callable recent()", "DRUNE_AGENT_422_INVALID_ARGUMENT",
       "VELK_AGENT_422_INVALID_ARGUMENT", R"x({"argument":"session","reason":"must define callable recent()"})x"},
  };
  for (const LoopErrorCase& c : cases) {
    const AgentLoopError error(c.failure);
    EXPECT_EQ(fmt_agent_error(error), c.text);
    EXPECT_EQ(agent_error_code(error), c.code) << c.text;
    const spec::VelkError velk = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(velk), c.catalogue_code) << c.text;
    EXPECT_EQ(velk.message(), c.text);
    EXPECT_EQ(velk.details().dump(), c.details) << c.text;
    // The three digits of both codes are the catalogue status.
    EXPECT_EQ(std::to_string(spec::error_code_http_status(velk)), c.code.substr(c.code.find('_', 6) + 1, 3)) << c.code;
  }
}

}  // namespace
}  // namespace velk::agent
