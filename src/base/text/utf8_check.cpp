#include "base/text/utf8_check.hpp"

#include <cstdint>
#include <cstring>

namespace velk::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool in(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

// Skips a run of ASCII bytes, eight at a time where possible.
std::size_t skip_ascii(std::string_view bytes, std::size_t offset) noexcept {
  while (offset + 8 <= bytes.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
    offset += 8;
  }
  while (offset < bytes.size() && static_cast<std::uint8_t>(bytes[offset]) < 0x80) ++offset;
  return offset;
}

// Checks the sequence that starts at `offset` with a non-ASCII byte: its
// length when well-formed, else the error at that place.
struct Step {
  std::size_t length = 0;
  std::optional<Utf8Error> error;
};

Step check_sequence(std::string_view bytes, std::size_t offset) noexcept {
  const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[offset + i]); };
  const std::uint8_t lead = byte_at(0);
  std::size_t width = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (in(lead, 0xC2, 0xDF)) {
    width = 2;
  } else if (in(lead, 0xE0, 0xEF)) {
    width = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (in(lead, 0xF0, 0xF4)) {
    width = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return {0, Utf8Error{offset, 1}};
  }
  for (std::size_t i = 1; i < width; ++i) {
    if (offset + i >= bytes.size()) return {0, Utf8Error{offset, std::nullopt}};
    const std::uint8_t low = i == 1 ? second_low : 0x80;
    const std::uint8_t high = i == 1 ? second_high : 0xBF;
    if (!in(byte_at(i), low, high)) return {0, Utf8Error{offset, i}};
  }
  return {width, std::nullopt};
}

}  // namespace

std::optional<Utf8Error> find_utf8_error(std::string_view bytes) noexcept {
  std::size_t offset = 0;
  for (;;) {
    offset = skip_ascii(bytes, offset);
    if (offset == bytes.size()) return std::nullopt;
    const Step step = check_sequence(bytes, offset);
    if (step.error) return step.error;
    offset += step.length;
  }
}

std::string utf8_error_text(const Utf8Error& error, std::size_t base) {
  const std::string index = std::to_string(base + error.valid_up_to);
  if (error.error_length) {
    return "invalid utf-8 sequence of " + std::to_string(*error.error_length) + " bytes from index " + index;
  }
  return "incomplete utf-8 byte sequence from index " + index;
}

void append_utf8_lossy(std::string& out, std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::optional<Utf8Error> error = find_utf8_error(bytes.substr(start));
    if (!error) {
      out.append(bytes.substr(start));
      return;
    }
    out.append(bytes.substr(start, error->valid_up_to));
    out.append(kReplacement);
    if (!error->error_length) return;
    start += error->valid_up_to + *error->error_length;
  }
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_utf8_lossy(out, bytes);
  return out;
}

}  // namespace velk::text
