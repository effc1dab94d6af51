#include "base/runtime/runtime_error.hpp"

#include "base/error/failure_report.hpp"

namespace velk::runtime {

FailureReport RuntimeFault::report() const { return internal_report(what()); }

}  // namespace velk::runtime
