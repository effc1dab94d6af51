#include "net/stream/json_lines.hpp"

#include "base/text/unicode_space.hpp"
#include "base/text/utf8_check.hpp"
#include "net/stream/stream_error.hpp"

namespace velk::net {

void JsonLinesReader::feed(std::string_view chunk) {
  lines_.feed(chunk, [this](std::string_view line, std::size_t offset) { read_line(line, offset); });
}

void JsonLinesReader::finish() {
  lines_.finish([this](std::string_view line, std::size_t offset) { read_line(line, offset); });
}

void JsonLinesReader::read_line(std::string_view line, std::size_t offset) {
  // Checked with its line feed, so that a sequence cut off by the line feed
  // reads as invalid, as it would in the whole text.
  if (const auto error = text::find_utf8_error(line)) throw StreamError(text::utf8_error_text(*error, offset));
  const std::string_view text = text::trim_unicode_space(line);
  if (!text.empty()) on_line_(text);
}

}  // namespace velk::net
