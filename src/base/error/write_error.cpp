#include "base/failure/write_error.hpp"

#include "base/error/failure_report.hpp"

namespace velk {

FailureReport WriteError::report() const { return internal_report_with_source("JSON conversion failed", what()); }

}  // namespace velk
