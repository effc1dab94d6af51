#include "net/stream/sse_event_parser.hpp"

#include <limits>

#include "base/text/utf8_check.hpp"

namespace velk::net {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The end of the line that starts at `position`: the offset of its carriage
// return or line feed, or npos when the chunk ends first. The scan stops at
// the first of the two, so the chunk is read once however its lines end.
std::size_t line_end(std::string_view chunk, std::size_t position) { return chunk.find_first_of("\r\n", position); }

}  // namespace

void SseEventParser::feed(std::string_view chunk) {
  if (skip_line_feed_ && !chunk.empty()) {
    skip_line_feed_ = false;
    if (chunk.front() == '\n') chunk.remove_prefix(1);
  }
  std::size_t position = 0;
  while (position < chunk.size()) {
    const std::size_t end = line_end(chunk, position);
    if (end == std::string_view::npos) break;
    const std::string_view piece = chunk.substr(position, end - position);
    if (partial_.empty()) {
      read_line(piece);
    } else {
      partial_.append(piece);
      read_line(partial_);
      partial_.clear();
    }
    position = end + 1;
    if (chunk[end] == '\r') {
      if (position == chunk.size()) {
        skip_line_feed_ = true;
      } else if (chunk[position] == '\n') {
        ++position;
      }
    }
  }
  partial_.append(chunk.substr(position));
}

void SseEventParser::read_line(std::string_view line) {
  if (at_stream_start_) {
    at_stream_start_ = false;
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
  }
  if (line.empty()) {
    dispatch();
    return;
  }
  if (line.front() == ':') return;
  if (text::find_utf8_error(line)) {
    repaired_.clear();
    text::append_utf8_lossy(repaired_, line);
    line = repaired_;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    read_field(line, {});
    return;
  }
  std::string_view value = line.substr(colon + 1);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  read_field(line.substr(0, colon), value);
}

void SseEventParser::read_field(std::string_view field, std::string_view value) {
  if (field == "data") {
    data_.append(value);
    data_.push_back('\n');
  } else if (field == "event") {
    type_.assign(value);
  } else if (field == "id") {
    if (value.find('\0') == std::string_view::npos) last_id_.assign(value);
  } else if (field == "retry") {
    if (value.empty()) return;
    std::uint64_t milliseconds = 0;
    for (const char digit : value) {
      if (digit < '0' || digit > '9') return;
      const auto next = static_cast<std::uint64_t>(digit - '0');
      if (milliseconds > (std::numeric_limits<std::uint64_t>::max() - next) / 10) return;
      milliseconds = milliseconds * 10 + next;
    }
    retry_ms_ = milliseconds;
  }
}

void SseEventParser::dispatch() {
  if (data_.empty()) {
    type_.clear();
    return;
  }
  data_.pop_back();
  const SseEvent event{type_.empty() ? std::string_view("message") : std::string_view(type_), data_, last_id_};
  on_event_(event);
  data_.clear();
  type_.clear();
}

}  // namespace velk::net
