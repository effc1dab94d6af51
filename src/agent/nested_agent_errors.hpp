#pragma once

// The failures that nest inside an agent loop error: what a session store, a
// run journal or a tool schema reports. what() is each failure's text.

#include <optional>
#include <stdexcept>
#include <string>

#include "spec/error/catalogue_failure.hpp"

namespace velk::agent {

class SessionStoreError : public spec::CatalogueFailure {
 public:
  enum class Kind { RecentFailed, AppendFailed };

  // "session recent fetch failed: " and the message.
  static SessionStoreError recent_failed(std::string message);
  // "session append failed: " and the message.
  static SessionStoreError append_failed(std::string message);

  Kind kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }

  friend bool operator==(const SessionStoreError& left, const SessionStoreError& right) {
    return left.kind_ == right.kind_ && left.message_ == right.message_;
  }

  spec::VelkError to_velk_error() const override;

 private:
  SessionStoreError(Kind kind, std::string message);

  Kind kind_;
  std::string message_;
};

// Its one failure: the append did not succeed. what() is "journal append
// failed: " and the message.
class RunJournalError : public spec::CatalogueFailure {
 public:
  explicit RunJournalError(std::string message);

  const std::string& message() const noexcept { return message_; }

  friend bool operator==(const RunJournalError& left, const RunJournalError& right) {
    return left.message_ == right.message_;
  }

  spec::VelkError to_velk_error() const override;

 private:
  std::string message_;
};

// Its one failure: a schema that is not usable. what() is "invalid tool
// schema for ", the tool's name in its optional debug form, ": " and the
// message.
class ToolSchemaError : public spec::CatalogueFailure {
 public:
  ToolSchemaError(std::optional<std::string> tool, std::string message);

  const std::optional<std::string>& tool() const noexcept { return tool_; }
  const std::string& message() const noexcept { return message_; }

  friend bool operator==(const ToolSchemaError& left, const ToolSchemaError& right) {
    return left.tool_ == right.tool_ && left.message_ == right.message_;
  }

  spec::VelkError to_velk_error() const override;

 private:
  std::optional<std::string> tool_;
  std::string message_;
};

}  // namespace velk::agent
