#include "client/state/gandrel_phase.hpp"

#include "base/error/failure_report.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

void throw_gandrel_not_running(bool shut_down) {
  if (shut_down) {
    throw spec::VelkError(spec::VelkErrorKind::SdkGandrelClosed,
                          "this VelkState was shut down; create a new state to start again");
  }
  throw spec::VelkError(spec::VelkErrorKind::SdkGandrelNotStarted, "call start_gandrel before observing");
}

FailureReport GandrelPhasePoisoned::report() const { return internal_report(what()); }

}  // namespace velk::client
