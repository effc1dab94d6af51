#include "agent/loop_records.hpp"

#include <utility>

#include "agent/agent_loop_error.hpp"

namespace velk::agent {

runtime::Task<void> append_journal_entry(const RunJournal& journal, JournalEntry entry) {
  try {
    co_await journal.append(std::move(entry));
  } catch (const RunJournalError& error) {
    throw AgentLoopError(AgentLoopError::JournalAppendFailed{error});
  }
}

runtime::Task<void> append_session_turn(const SessionStore& store, const std::string& session_id, SessionTurn turn) {
  try {
    co_await store.append(session_id, std::move(turn));
  } catch (const SessionStoreError& error) {
    throw AgentLoopError(AgentLoopError::SessionAppendFailed{session_id, error});
  }
}

}  // namespace velk::agent
