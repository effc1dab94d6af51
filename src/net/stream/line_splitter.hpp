#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace velk::net {

// Cuts a byte stream that arrives in chunks into lines ending at a line feed.
// Each line reaches the callback with its line feed, together with the offset
// of its first byte in the stream; a line split across chunks is gathered
// first, any other line is passed straight from the chunk without copying.
class LineSplitter {
 public:
  template <class OnLine>
  void feed(std::string_view chunk, OnLine&& on_line) {
    std::size_t position = 0;
    if (!partial_.empty()) {
      const void* found = std::memchr(chunk.data(), '\n', chunk.size());
      if (found == nullptr) {
        partial_.append(chunk);
        return;
      }
      position = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data()) + 1;
      partial_.append(chunk.substr(0, position));
      emit(partial_, on_line);
      partial_.clear();
    }
    while (position < chunk.size()) {
      const void* found = std::memchr(chunk.data() + position, '\n', chunk.size() - position);
      if (found == nullptr) break;
      const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data()) + 1;
      emit(chunk.substr(position, end - position), on_line);
      position = end;
    }
    partial_.append(chunk.substr(position));
  }

  // Ends the stream: a last line without a line feed is passed on when it is
  // not empty.
  template <class OnLine>
  void finish(OnLine&& on_line) {
    if (partial_.empty()) return;
    emit(partial_, on_line);
    partial_.clear();
  }

 private:
  template <class OnLine>
  void emit(std::string_view line, OnLine& on_line) {
    on_line(line, offset_);
    offset_ += line.size();
  }

  std::string partial_;
  std::size_t offset_ = 0;
};

}  // namespace velk::net
