#pragma once

#include <exception>
#include <string>

namespace velk::spec {

// The failure of writing a card spec as JSON. Its text is
// "spec serialization failed: " followed by the JSON writer's own error
// text.
class SpecSerializationError : public std::exception {
 public:
  explicit SpecSerializationError(std::string writer_error);

  const std::string& writer_error() const { return writer_error_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string writer_error_;
  std::string text_;
};

std::string fmt_spec_serialization_error(const SpecSerializationError& error);

}  // namespace velk::spec
