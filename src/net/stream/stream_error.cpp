#include "net/stream/stream_error.hpp"

#include "base/error/failure_report.hpp"

namespace velk::net {

FailureReport StreamError::report() const { return internal_report(what()); }

}  // namespace velk::net
