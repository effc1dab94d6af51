#include "agent/journal_entry.hpp"

#include <cstddef>

namespace velk::agent {

std::string journal_input_preview(std::string_view input) {
  constexpr std::size_t kPreviewBytes = 4096;
  if (input.size() <= kPreviewBytes) return std::string(input);
  std::size_t cut = kPreviewBytes;
  // A UTF-8 continuation byte (10xxxxxx) does not begin a character.
  while (cut > 0 && (static_cast<unsigned char>(input[cut]) & 0xC0) == 0x80) --cut;
  return std::string(input.substr(0, cut)) + "\u2026 [truncated]";
}

}  // namespace velk::agent
