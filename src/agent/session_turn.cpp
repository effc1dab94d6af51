#include "agent/session_turn.hpp"

#include "base/record/record.hpp"

namespace velk::agent {

const record::RecordSpec& describe(record::Tag<SessionTurn>) {
  using namespace velk::record;
  static const RecordSpec spec("SessionTurn", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&SessionTurn::role>("role"),
                                   required<&SessionTurn::content>("content"),
                                   written_as_null(optional<&SessionTurn::call_id>("call_id")),
                               });
  return spec;
}

}  // namespace velk::agent
