#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk::text {

// The first place where bytes stop being UTF-8.
struct Utf8Error {
  std::size_t valid_up_to = 0;  // bytes before the bad sequence, all valid
  // Length of the bad sequence (1 to 3 bytes: the longest prefix of a
  // well-formed sequence, or the one bad byte), or nothing when the bytes end
  // in the middle of a sequence that was well-formed so far.
  std::optional<std::size_t> error_length;
};

std::optional<Utf8Error> find_utf8_error(std::string_view bytes) noexcept;

// The text of a UTF-8 failure, with the index counted from `base`:
// "invalid utf-8 sequence of <n> bytes from index <i>", or
// "incomplete utf-8 byte sequence from index <i>".
std::string utf8_error_text(const Utf8Error& error, std::size_t base = 0);

// Appends the bytes as UTF-8 text, each bad sequence (as find_utf8_error
// delimits them) replaced by one U+FFFD.
void append_utf8_lossy(std::string& out, std::string_view bytes);
std::string utf8_lossy(std::string_view bytes);

}  // namespace velk::text
