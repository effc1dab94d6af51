#pragma once

// Direct verification: a run view's subject judged by one Verifier the
// hydrated bundle binds to it, through one platform call. Nothing is
// observed or enqueued; the state's telemetry phase is never looked at.

#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/platform_call/verification_call.hpp"
#include "client/state/state_lookups.hpp"
#include "spec/verifier/media_ref.hpp"

namespace velk::gandrel::observe {

// In this order, every failure before anything is sent: the integer guard
// over the rows of an array text (check_row_integer_literals); the text
// read as JSON ("verify input"); the Verifier named `verifier` among the
// subject's bindings (find_bound_verifier); the input the Verifier's kind
// takes (verification_input); the state's platform client; the request's
// size limits. Then one POST to /v1/verification/execute with both UIDs,
// the input and the view's run id, waiting verification_timeout of the
// client's time-out, and the reply's Judgment as it came.
runtime::Task<client::Judgment> execute_verification(client::StateRun view, std::string verifier,
                                                     std::string input_text, std::vector<spec::MediaRef> media);

}  // namespace velk::gandrel::observe
