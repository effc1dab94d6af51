#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velk::net {

// One event of an event stream; the texts are valid during the callback.
struct SseEvent {
  std::string_view type;  // "message" unless an event line named another
  std::string_view data;  // the data lines joined by line feeds
  std::string_view id;    // the last event id seen so far in the stream
};

// Reads an event stream (text/event-stream) as browsers do, fed in chunks of
// any size: lines end at a line feed, a carriage return and line feed, or a
// lone carriage return; a leading byte-order mark is dropped; bytes that are
// not UTF-8 become U+FFFD. Field lines ("data", "event", "id", "retry"; one
// space after the colon is dropped) build up an event, which a blank line
// dispatches when it has data; comments (":...") and other fields are
// ignored. An event not ended by a blank line when the stream ends is
// dropped.
class SseEventParser {
 public:
  using OnEvent = std::function<void(const SseEvent& event)>;

  explicit SseEventParser(OnEvent on_event) : on_event_(std::move(on_event)) {}

  void feed(std::string_view chunk);

  // The reconnection time of the last valid "retry" line, in milliseconds.
  std::optional<std::uint64_t> retry_ms() const noexcept { return retry_ms_; }

 private:
  void read_line(std::string_view line);
  void read_field(std::string_view field, std::string_view value);
  void dispatch();

  OnEvent on_event_;
  std::string partial_;
  bool skip_line_feed_ = false;  // the last chunk ended with a carriage return
  bool at_stream_start_ = true;
  std::string repaired_;
  std::string data_;
  std::string type_;
  std::string last_id_;
  std::optional<std::uint64_t> retry_ms_;
};

}  // namespace velk::net
