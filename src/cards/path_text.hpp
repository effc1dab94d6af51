#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velk::cards {

// A path as messages show it: its bytes as UTF-8 text, each sequence that
// is not UTF-8 replaced by U+FFFD.
std::string path_display_text(const std::filesystem::path& path);

// The extension of the path's last component, without its dot: the text
// after the last dot ("card." has the empty extension). None for a name
// without a dot, a name whose only dot is its first character (".yaml"),
// ".." and an extension that is not UTF-8.
std::optional<std::string> path_extension_text(const std::filesystem::path& path);

}  // namespace velk::cards
