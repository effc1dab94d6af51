#pragma once

#include <stdexcept>
#include <string>

#include "base/failure/failure.hpp"

namespace velk {

// The failure of a writer: one message, such as "path contains invalid UTF-8
// characters" for a path reference that is not UTF-8, or the display text
// of a prompt that has no written form. Nothing of a failed write is kept.
class WriteError : public velk::Failure {
 public:
  explicit WriteError(const std::string& message) : velk::Failure(message) {}
  FailureReport report() const override;
};

}  // namespace velk
