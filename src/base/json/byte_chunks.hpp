#pragma once

// JSON string content tested eight bytes at a time: the readers pass over
// plain content and the writers copy it whole.

#include <cstdint>
#include <cstring>

namespace velk::json {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBitOfEachByte = 0x8080808080808080;

inline std::uint64_t load_eight(const char* bytes) {
  std::uint64_t chunk;
  std::memcpy(&chunk, bytes, sizeof chunk);
  return chunk;
}

// The bytes of the eight that cannot stand in a JSON string as they are: a
// byte below 0x20, a quotation mark or a backslash. Each test sets the high
// bit of the bytes it finds; a subtraction borrows from the next byte only
// past a byte found, so the lowest bit set is that of the first such byte
// (bytes after it may be marked without being one).
inline std::uint64_t string_stops(std::uint64_t chunk) {
  const std::uint64_t quote = chunk ^ (kEachByte * '"');
  const std::uint64_t backslash = chunk ^ (kEachByte * '\\');
  const std::uint64_t found =
      ((chunk - kEachByte * 0x20) & ~chunk) | ((quote - kEachByte) & ~quote) | ((backslash - kEachByte) & ~backslash);
  return found & kHighBitOfEachByte;
}

// Whether any of the eight bytes cannot stand in a JSON string as it is.
inline bool has_string_stop(std::uint64_t chunk) { return string_stops(chunk) != 0; }

}  // namespace velk::json
