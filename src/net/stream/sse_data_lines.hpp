#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/stream/line_splitter.hpp"

namespace velk::net {

// Reads the "data:" lines of an event-stream reply the way the model
// providers' replies are read: line by line, each data line one payload.
//  - Lines end at a line feed (a carriage return before it goes with it; a
//    lone carriage return ends nothing); bytes that are not UTF-8 become
//    U+FFFD.
//  - Each line is trimmed of Unicode white space; lines shorter than five
//    bytes, comments (":...") and every line not beginning with "data:"
//    exactly (event, id and retry lines included) are skipped.
//  - The rest after "data:" is trimmed again; an empty rest and "[DONE]" are
//    skipped (reading goes on after "[DONE]"); anything else is one payload.
//    Consecutive data lines are never joined.
class SseDataLineReader {
 public:
  using OnPayload = std::function<void(std::string_view payload)>;

  explicit SseDataLineReader(OnPayload on_payload) : on_payload_(std::move(on_payload)) {}

  void feed(std::string_view chunk);
  // Ends the stream; a last line without a line feed is read too.
  void finish();

 private:
  void read_line(std::string_view line);

  OnPayload on_payload_;
  LineSplitter lines_;
  std::string repaired_;  // a line whose bad bytes were replaced
};

}  // namespace velk::net
