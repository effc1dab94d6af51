#pragma once

#include <stdexcept>
#include <string>

namespace velk::runtime {

// A misuse or failure of the runtime itself, not of the work run on it: a
// runtime that could not be built, or a blocking call from a thread that
// already drives a runtime.
class RuntimeFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velk::runtime
