#include "cli/local_server/release_digest.hpp"

#include <optional>

#include "base/text/unicode_space.hpp"
#include "base/text/utf8.hpp"
#include "base/text/utf8_check.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

// Where the first white-space character of `line` starts and its length.
std::optional<std::pair<std::size_t, std::size_t>> first_white_space(std::string_view line) {
  for (std::size_t offset = 0; offset < line.size();) {
    const auto decoded = text::decode_utf8_at(line, offset);
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded && text::is_unicode_white_space(decoded->code_point)) return std::pair{offset, length};
    offset += length;
  }
  return std::nullopt;
}

std::string_view skip_leading_white_space(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = text::decode_utf8_at(text, 0);
    if (!decoded || !text::is_unicode_white_space(decoded->code_point)) break;
    text.remove_prefix(decoded->length);
  }
  return text;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string find_release_digest(std::string_view checksums, std::string_view asset_name) {
  const std::string text = text::utf8_lossy(checksums);
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r') && end != std::string_view::npos) line.remove_suffix(1);
    const auto space = first_white_space(line);
    if (!space) continue;
    std::string_view name = skip_leading_white_space(line.substr(space->first + space->second));
    while (name.starts_with('*')) name.remove_prefix(1);
    if (name == asset_name) return ascii_lower(line.substr(0, space->first));
  }
  throw CliError(CliErrorKind::ServerReleaseUnverified, {"checksums.txt has no digest for " + std::string(asset_name)});
}

}  // namespace velk::cli
