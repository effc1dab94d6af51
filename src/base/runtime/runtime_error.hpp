#pragma once

#include <stdexcept>
#include <string>

#include "base/failure/failure.hpp"

namespace velk::runtime {

// A misuse or failure of the runtime itself, not of the work run on it: a
// runtime that could not be built, or a blocking call from a thread that
// already drives a runtime.
class RuntimeFault : public velk::Failure {
 public:
  using velk::Failure::Failure;
  FailureReport report() const override;
};

}  // namespace velk::runtime
