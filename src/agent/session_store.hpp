#pragma once

// An agent's conversation memory across runs: the recent turns of a session
// and the turns a run hands back to keep.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "agent/nested_agent_errors.hpp"
#include "agent/session_turn.hpp"
#include "base/runtime/task.hpp"

namespace velk::agent {

// Shared by handle between an agent, its copies and the runs in flight,
// which may call it at the same time. Failures are thrown as
// SessionStoreError (RecentFailed, AppendFailed); nothing happens until a
// task is first awaited.
class SessionStore {
 public:
  SessionStore() = default;
  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;
  virtual ~SessionStore() = default;

  // At most `limit` of the session's latest turns, oldest first.
  virtual runtime::Task<std::vector<SessionTurn>> recent(std::string session_id, std::size_t limit) const = 0;
  virtual runtime::Task<void> append(std::string session_id, SessionTurn turn) const = 0;
};

using SessionStoreHandle = std::shared_ptr<const SessionStore>;

// The memory of every agent until another is given: it keeps nothing,
// answers no turns and never fails.
class NoopSessionStore final : public SessionStore {
 public:
  runtime::Task<std::vector<SessionTurn>> recent(std::string session_id, std::size_t limit) const override;
  runtime::Task<void> append(std::string session_id, SessionTurn turn) const override;
};

}  // namespace velk::agent
