#include "base/failure/read_error.hpp"

#include <utility>

#include "base/error/failure_report.hpp"

namespace velk {

ReadError::ReadError(std::string message) : message_(std::move(message)), text_(message_) {}

ReadError::ReadError(std::string message, TextPosition position) : message_(std::move(message)), position_(position) {
  text_ = message_ + " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
}

ReadError::ReadError(std::string message, std::optional<TextPosition> position, std::string text)
    : message_(std::move(message)), position_(position), text_(std::move(text)) {}

FailureReport ReadError::report() const { return internal_report_with_source("JSON conversion failed", what()); }

}  // namespace velk
