#pragma once

// One turn kept by a session store: who produced it, its text and, for a
// tool turn, the provider's call id. Its JSON form is
//   {"role": "user", "content": "...", "call_id": null}
// (call_id always written, null when absent; missing or null when read;
// unknown members skipped), or the array [role, content, call_id].

#include <optional>
#include <string>

#include "agent/conversation/role.hpp"
#include "base/record/declare.hpp"

namespace velk::agent {

struct SessionTurn {
  Role role = Role::User;
  std::string content;
  std::optional<std::string> call_id;
  friend bool operator==(const SessionTurn&, const SessionTurn&) = default;
};

const record::RecordSpec& describe(record::Tag<SessionTurn>);

}  // namespace velk::agent
