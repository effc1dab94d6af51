#include "cli/terminal/terminal_style.hpp"

#include <unistd.h>

#include <cstdlib>

namespace velk::cli {
namespace {

// NO_COLOR (no-color.org) counts when it is set to anything but the empty
// text; a dumb terminal understands no escape sequences.
bool environment_allows_colour() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}

std::string_view colour_code(Colour colour) {
  switch (colour) {
    case Colour::Red: return "31";
    case Colour::Green: return "32";
    case Colour::Yellow: return "33";
  }
  return "39";
}

}  // namespace

TextStyle TextStyle::for_stream(int fd) { return TextStyle(isatty(fd) == 1 && environment_allows_colour()); }

std::string TextStyle::paint(std::string_view text, Colour colour) const {
  if (!coloured_) return std::string(text);
  std::string painted = "\x1b[1;";
  painted += colour_code(colour);
  painted += 'm';
  painted += text;
  painted += "\x1b[0m";
  return painted;
}

}  // namespace velk::cli
