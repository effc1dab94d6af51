#pragma once

// The loop's writes to the run journal and the session store, with their
// failures turned into the errors that end a run.

#include <string>

#include "agent/journal_entry.hpp"
#include "agent/run_journal.hpp"
#include "agent/session_store.hpp"
#include "base/runtime/task.hpp"

namespace velk::agent {

// Callers hand over named values, never temporaries: GCC 12 may destroy a
// temporary of a full-expression that suspends in co_await twice.

// Throws AgentLoopError JournalAppendFailed for the journal's failure.
runtime::Task<void> append_journal_entry(const RunJournal& journal, JournalEntry entry);

// Throws AgentLoopError SessionAppendFailed (the session id, the store's
// failure).
runtime::Task<void> append_session_turn(const SessionStore& store, const std::string& session_id, SessionTurn turn);

}  // namespace velk::agent
