#include "net/http/http_error.hpp"

#include "base/error/failure_report.hpp"

namespace velk::net {

FailureReport HttpError::report() const { return coded_report(failure_code::kClientTransportDown, what()); }

}  // namespace velk::net
