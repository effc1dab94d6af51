#include "base/fs/fs_error.hpp"

#include <cstring>

#include "base/error/failure_report.hpp"

namespace velk::fs {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in buffer.
  const char* description = ::strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

FailureReport FsError::report() const { return internal_report_with_source("local IO failed", what()); }

}  // namespace velk::fs
