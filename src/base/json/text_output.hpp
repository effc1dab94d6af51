#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace velk::json {

// Appends text to a string through a cursor: the string is grown ahead of
// the text (doubling) and each piece is copied in with one check for room,
// rather than one checked append per character or part. While text is being
// written the string holds spare bytes past the cursor; finish() (or the
// destructor) cuts them off, and resume() picks up text appended to the
// string by others after a finish().
class TextOutput {
 public:
  explicit TextOutput(std::string& out) : out_(out), cursor_(out.size()) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput() { finish(); }

  // Room for `size` more bytes at the cursor; write into it, then advance().
  char* room(std::size_t size) {
    if (out_.size() - cursor_ < size) grow(size);
    return out_.data() + cursor_;
  }
  // Moves the cursor to `end`, a point within the room last given.
  void advance(const char* end) { cursor_ = static_cast<std::size_t>(end - out_.data()); }

  void put(char c) {
    *room(1) = c;
    ++cursor_;
  }
  void put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    cursor_ += text.size();
  }

  // The string holds exactly the text written.
  void finish() {
    if (!spare_) return;
    out_.resize(cursor_);
    spare_ = false;
  }
  // Writing continues at the end of the string.
  void resume() { cursor_ = out_.size(); }

  // Writes the piece that `append` adds to a std::string, for texts built by
  // functions that append to one. The piece is built apart: cutting the
  // string back to the cursor would make the next room() zero the whole
  // spare capacity again, once per piece.
  template <typename Append>
  void append_to_string(const Append& append) {
    std::string piece;
    append(piece);
    put(piece);
  }

 private:
  void grow(std::size_t size) {
    const std::size_t needed = cursor_ + size;
    std::size_t grown = out_.capacity();
    if (grown < 2 * out_.size()) grown = 2 * out_.size();
    if (grown < needed) grown = needed;
    out_.resize(grown);
    spare_ = true;
  }

  std::string& out_;
  std::size_t cursor_;
  bool spare_ = false;  // the string holds bytes past the cursor
};

}  // namespace velk::json
