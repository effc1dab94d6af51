#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "net/stream/line_splitter.hpp"

namespace velk::net {

// Reads a stream of JSON documents written one per line (JSON Lines, and the
// streamed replies of the Google providers): lines end at a line feed, each
// line is trimmed of Unicode white space, blank lines are skipped, and every
// other line is handed on as the text of one document for the caller's
// reader. The bytes must be UTF-8: the first bad sequence throws StreamError
// with the UTF-8 failure text, its index counted from the start of the stream.
class JsonLinesReader {
 public:
  using OnLine = std::function<void(std::string_view line)>;

  explicit JsonLinesReader(OnLine on_line) : on_line_(std::move(on_line)) {}

  void feed(std::string_view chunk);
  // Ends the stream; a last line without a line feed is read too.
  void finish();

 private:
  void read_line(std::string_view line, std::size_t offset);

  OnLine on_line_;
  LineSplitter lines_;
};

}  // namespace velk::net
