#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "base/failure/failure.hpp"

namespace velk {

// A place in a text: lines count from 1, columns count bytes from the start
// of the line.
struct TextPosition {
  std::size_t line = 0;
  std::size_t column = 0;

  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The failure of a reader: one message, and for readers of text the
// position where reading stopped. The text form appends
// " at line L column C" to the message when a position is known.
class ReadError : public velk::Failure {
 public:
  explicit ReadError(std::string message);
  ReadError(std::string message, TextPosition position);
  // A reader whose text form differs (the YAML reader names the failing
  // node and leaves off the place of the very first character) gives it
  // whole.
  ReadError(std::string message, std::optional<TextPosition> position, std::string text);

  const std::string& message() const noexcept { return message_; }
  const std::optional<TextPosition>& position() const noexcept { return position_; }
  const char* what() const noexcept override { return text_.c_str(); }

  FailureReport report() const override;

 private:
  std::string message_;
  std::optional<TextPosition> position_;
  std::string text_;
};

}  // namespace velk
