#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::spec {

// One piece of a text cut at media placeholders `${media:name}`: a
// non-empty text, or the name of a media variable.
struct PlaceholderSegment {
  enum class Kind { Text, Media };
  Kind kind;
  std::string value;
  friend bool operator==(const PlaceholderSegment&, const PlaceholderSegment&) = default;
};

std::vector<PlaceholderSegment> split_media_segments(std::string_view text);

// The name of the first media placeholder of a text.
std::optional<std::string> find_media_placeholder(std::string_view text);

inline std::string media_placeholder(std::string_view name) { return "${media:" + std::string(name) + "}"; }

}  // namespace velk::spec
