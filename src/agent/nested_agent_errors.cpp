#include "agent/nested_agent_errors.hpp"

#include <utility>

#include "agent/agent_loop_error.hpp"
#include "base/text/debug.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::agent {
namespace {

std::string session_store_error_text(SessionStoreError::Kind kind, const std::string& message) {
  return (kind == SessionStoreError::Kind::RecentFailed ? "session recent fetch failed: " : "session append failed: ") +
         message;
}

std::string tool_schema_error_text(const std::optional<std::string>& tool, const std::string& message) {
  const std::optional<std::string> quoted = tool ? std::optional<std::string>(text::debug_quoted(*tool)) : std::nullopt;
  return "invalid tool schema for " + text::debug_optional(quoted) + ": " + message;
}

}  // namespace

SessionStoreError::SessionStoreError(Kind kind, std::string message)
    : spec::CatalogueFailure(session_store_error_text(kind, message)), kind_(kind), message_(std::move(message)) {}

SessionStoreError SessionStoreError::recent_failed(std::string message) {
  return SessionStoreError(Kind::RecentFailed, std::move(message));
}

SessionStoreError SessionStoreError::append_failed(std::string message) {
  return SessionStoreError(Kind::AppendFailed, std::move(message));
}

RunJournalError::RunJournalError(std::string message)
    : spec::CatalogueFailure("journal append failed: " + message), message_(std::move(message)) {}

ToolSchemaError::ToolSchemaError(std::optional<std::string> tool, std::string message)
    : spec::CatalogueFailure(tool_schema_error_text(tool, message)),
      tool_(std::move(tool)),
      message_(std::move(message)) {}

spec::VelkError SessionStoreError::to_velk_error() const {
  const auto kind =
      kind_ == Kind::RecentFailed ? spec::VelkErrorKind::SessionRecentFailed : spec::VelkErrorKind::SessionAppendFailed;
  return spec::VelkError(kind, what(), Json::object());
}

spec::VelkError RunJournalError::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::AgentJournalAppend, what(), Json::object());
}

// As the loop error that wraps it.
spec::VelkError ToolSchemaError::to_velk_error() const {
  return AgentLoopError(AgentLoopError::Tool{*this}).to_velk_error();
}

}  // namespace velk::agent
