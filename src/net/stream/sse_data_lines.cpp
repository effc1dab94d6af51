#include "net/stream/sse_data_lines.hpp"

#include "base/text/unicode_space.hpp"
#include "base/text/utf8_check.hpp"

namespace velk::net {

namespace {

constexpr std::string_view kDataField = "data:";
constexpr std::string_view kDone = "[DONE]";

}  // namespace

void SseDataLineReader::feed(std::string_view chunk) {
  lines_.feed(chunk, [this](std::string_view line, std::size_t) { read_line(line); });
}

void SseDataLineReader::finish() {
  lines_.finish([this](std::string_view line, std::size_t) { read_line(line); });
}

void SseDataLineReader::read_line(std::string_view line) {
  if (text::find_utf8_error(line)) {
    repaired_.clear();
    text::append_utf8_lossy(repaired_, line);
    line = repaired_;
  }
  line = text::trim_unicode_space(line);
  if (line.size() < kDataField.size() || line.front() == ':') return;
  if (line.substr(0, kDataField.size()) != kDataField) return;
  const std::string_view payload = text::trim_unicode_space(line.substr(kDataField.size()));
  if (payload.empty() || payload == kDone) return;
  on_payload_(payload);
}

}  // namespace velk::net
