#include "agent/run_journal.hpp"

namespace velk::agent {

runtime::Task<void> NoopRunJournal::append(JournalEntry entry) const {
  static_cast<void>(entry);
  co_return;
}

}  // namespace velk::agent
