#include "cli/mcp_hosts/host_selection.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include "base/text/unicode_space.hpp"
#include "base/text/utf8.hpp"
#include "cli/mcp_hosts/mcp_host_context.hpp"

namespace velk::cli {
namespace {

bool equals_all_in_any_case(std::string_view text) {
  if (text.size() != 3) return false;
  constexpr std::string_view kAll = "all";
  for (std::size_t i = 0; i < 3; ++i) {
    if ((text[i] | 0x20) != kAll[i]) return false;
  }
  return true;
}

// The pieces between white space and commas, empty ones skipped. Bytes that
// are not UTF-8 stay inside a piece.
std::vector<std::string> selection_pieces(std::string_view line) {
  std::vector<std::string> pieces;
  std::string piece;
  std::size_t offset = 0;
  while (offset < line.size()) {
    const std::optional<text::DecodedChar> decoded = text::decode_utf8_at(line, offset);
    const std::size_t length = decoded ? decoded->length : 1;
    const bool separator =
        decoded && (decoded->code_point == U',' || text::is_unicode_white_space(decoded->code_point));
    if (separator) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.append(line.substr(offset, length));
    }
    offset += length;
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// An optional "+" and ASCII digits, fitting in 64 bits unsigned.
std::optional<std::uint64_t> selection_number(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<McpHostKind>> parse_host_selection(std::string_view line,
                                                             const std::vector<McpHostKind>& detected) {
  const std::string_view trimmed = text::trim_unicode_space(line);
  if (equals_all_in_any_case(trimmed)) return detected;
  std::vector<McpHostKind> selected;
  for (const std::string& piece : selection_pieces(trimmed)) {
    const std::optional<std::uint64_t> number = selection_number(piece);
    if (!number || *number < 1 || *number > detected.size()) return std::nullopt;
    selected.push_back(detected[*number - 1]);
  }
  return selected;
}

std::string host_menu_text(const std::vector<McpHostKind>& detected) {
  std::string menu = "Detected MCP hosts:\n";
  for (std::size_t i = 0; i < detected.size(); ++i) {
    menu += "  " + std::to_string(i + 1) + ") " + std::string(mcp_host_label(detected[i])) + " (" +
            std::string(mcp_host_name(detected[i])) + ")\n";
  }
  return menu;
}

std::string host_menu_retry_text(std::size_t detected_count) {
  return "Enter numbers between 1 and " + std::to_string(detected_count) + ".\n";
}

}  // namespace velk::cli
