#pragma once

// An eval observation: one row of the fixed eval table with its context,
// media descriptors, session and the trace and span it belongs to.

#include <optional>
#include <string>

#include "client/state/velk_state.hpp"

namespace velk::gandrel::observe {

// The texts of one call, after the caller's own conversions; the trace and
// span ids are the caller's, or those of its current span when it gave
// neither.
struct EvalInput {
  std::string context_text;
  std::optional<std::string> media_text;
  std::optional<std::string> session_id;
  std::optional<std::string> trace_id;
  std::optional<std::string> span_id;
};

// In this order: the session id, the media descriptors, the trace id and
// span id (32 and 16 hex digits, not all zero), the context ("eval
// context"), a span id without a trace id, then the state's running writer
// (input errors come first) and one row into the eval table's producer with
// the card UID and run id.
void observe_eval(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                  const EvalInput& input);

}  // namespace velk::gandrel::observe
