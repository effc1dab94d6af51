#pragma once

// Where a run writes its journal entries.

#include <memory>

#include "agent/journal_entry.hpp"
#include "agent/nested_agent_errors.hpp"
#include "base/runtime/task.hpp"

namespace velk::agent {

// Shared by handle between an agent, its copies and the runs in flight,
// which may append at the same time; an implementation locks what it keeps.
class RunJournal {
 public:
  RunJournal() = default;
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;
  virtual ~RunJournal() = default;

  // Takes the entry. A failure is thrown as RunJournalError; nothing happens
  // until the task is first awaited.
  virtual runtime::Task<void> append(JournalEntry entry) const = 0;
};

using RunJournalHandle = std::shared_ptr<const RunJournal>;

// The journal of every agent: drops each entry and succeeds.
class NoopRunJournal final : public RunJournal {
 public:
  runtime::Task<void> append(JournalEntry entry) const override;
};

}  // namespace velk::agent
