#include "spec/identity/artifact_path.hpp"

#include <stdexcept>

#include "base/text/utf8.hpp"
#include "base/text/debug.hpp"

namespace velk::spec {

namespace {

using Kind = ArtifactPathError::Kind;

std::string text_form(Kind kind, char32_t character) {
  switch (kind) {
    case Kind::Empty: return "artifact path must not be empty";
    case Kind::Absolute: return "artifact path must be relative";
    case Kind::Backslash: return "artifact path must use forward slashes";
    case Kind::EmptySegment: return "artifact path must not contain empty segments";
    case Kind::ParentTraversal: return "artifact path must not contain parent traversal";
    case Kind::CurrentDirSegment: return "artifact path must not contain current-dir segments";
    case Kind::InvalidCharacter:
      return "artifact path segment contains invalid character: " + text::debug_char(character);
  }
  return {};
}

bool is_allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

void check_segment(std::string_view segment) {
  if (segment == ".") throw ArtifactPathError(Kind::CurrentDirSegment);
  if (segment == "..") throw ArtifactPathError(Kind::ParentTraversal);
  if (segment.empty()) throw ArtifactPathError(Kind::EmptySegment);
  for (std::size_t pos = 0; pos < segment.size(); ++pos) {
    if (is_allowed(segment[pos])) continue;
    // The refused character is shown whole; a byte that starts no UTF-8
    // character is shown as U+FFFD.
    const auto ch = velk::text::decode_utf8_at(segment, pos);
    throw ArtifactPathError::invalid_character(ch ? ch->code_point : U'\uFFFD');
  }
}

}  // namespace

ArtifactPathError::ArtifactPathError(Kind kind, char32_t character)
    : kind_(kind), character_(character), text_(text_form(kind, character)) {}

ArtifactPathError::ArtifactPathError(Kind kind) : ArtifactPathError(kind, 0) {
  if (kind == Kind::InvalidCharacter) throw std::logic_error("an invalid character error needs its character");
}

ArtifactPathError ArtifactPathError::invalid_character(char32_t character) {
  return ArtifactPathError(Kind::InvalidCharacter, character);
}


std::string check_artifact_path(std::string_view text) {
  if (text.empty()) throw ArtifactPathError(Kind::Empty);
  if (text.front() == '/') throw ArtifactPathError(Kind::Absolute);
  if (text.find('\\') != std::string_view::npos) throw ArtifactPathError(Kind::Backslash);
  std::string_view rest = text;
  while (true) {
    const std::size_t slash = rest.find('/');
    check_segment(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return std::string(text);
}

}  // namespace velk::spec
