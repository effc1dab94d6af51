#pragma once

// Colour on the command line's streams: ANSI colour where the stream is a
// terminal, plain text where it is piped or redirected, or when the user
// asks for none (NO_COLOR set to a non-empty value, or TERM=dumb).

#include <string>
#include <string_view>

namespace velk::cli {

enum class Colour { Red, Green, Yellow };

class TextStyle {
 public:
  static TextStyle plain() { return TextStyle(false); }
  static TextStyle coloured() { return TextStyle(true); }
  // Coloured when the file descriptor is a terminal and the environment
  // does not turn colour off.
  static TextStyle for_stream(int fd);

  bool is_coloured() const noexcept { return coloured_; }
  // The text in bold and the colour, then reset; the text itself when plain.
  std::string paint(std::string_view text, Colour colour) const;

 private:
  explicit TextStyle(bool coloured) : coloured_(coloured) {}
  bool coloured_;
};

}  // namespace velk::cli
