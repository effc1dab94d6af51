#pragma once

#include <stdexcept>

#include "base/failure/failure.hpp"

namespace velk::net {

// A stream that cannot be read in its format, for example bytes that are not
// UTF-8 where text is required.
class StreamError : public velk::Failure {
 public:
  using velk::Failure::Failure;
  FailureReport report() const override;
};

}  // namespace velk::net
