#include "agent/session_store.hpp"

namespace velk::agent {

runtime::Task<std::vector<SessionTurn>> NoopSessionStore::recent(std::string session_id, std::size_t limit) const {
  static_cast<void>(session_id);
  static_cast<void>(limit);
  co_return std::vector<SessionTurn>{};
}

runtime::Task<void> NoopSessionStore::append(std::string session_id, SessionTurn turn) const {
  static_cast<void>(session_id);
  static_cast<void>(turn);
  co_return;
}

}  // namespace velk::agent
