#include "cards/path_text.hpp"

#include "base/text/utf8.hpp"
#include "base/text/utf8_check.hpp"

namespace velk::cards {

std::string path_display_text(const std::filesystem::path& path) { return text::utf8_lossy(path.native()); }

std::optional<std::string> path_extension_text(const std::filesystem::path& path) {
  const std::string dotted = path.filename().extension().native();
  if (dotted.empty() || !text::is_valid_utf8(dotted)) return std::nullopt;
  return dotted.substr(1);
}

}  // namespace velk::cards
