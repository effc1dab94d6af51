#include "agent/nested_agent_errors.hpp"

#include <utility>

#include "base/text/debug.hpp"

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
    : std::runtime_error(session_store_error_text(kind, message)), kind_(kind), message_(std::move(message)) {}

SessionStoreError SessionStoreError::recent_failed(std::string message) {
  return SessionStoreError(Kind::RecentFailed, std::move(message));
}

SessionStoreError SessionStoreError::append_failed(std::string message) {
  return SessionStoreError(Kind::AppendFailed, std::move(message));
}

RunJournalError::RunJournalError(std::string message)
    : std::runtime_error("journal append failed: " + message), message_(std::move(message)) {}

ToolSchemaError::ToolSchemaError(std::optional<std::string> tool, std::string message)
    : std::runtime_error(tool_schema_error_text(tool, message)), tool_(std::move(tool)), message_(std::move(message)) {}

}  // namespace velk::agent
