#include "spec/identity/artifact_path.hpp"

#include <stdexcept>

#include "base/text/debug.hpp"
#include "base/text/utf8.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

using PathKind = ArtifactPathError::Kind;

std::string text_form(PathKind kind, char32_t character) {
  switch (kind) {
    case PathKind::Empty: return "artifact path must not be empty";
    case PathKind::Absolute: return "artifact path must be relative";
    case PathKind::Backslash: return "artifact path must use forward slashes";
    case PathKind::EmptySegment: return "artifact path must not contain empty segments";
    case PathKind::ParentTraversal: return "artifact path must not contain parent traversal";
    case PathKind::CurrentDirSegment: return "artifact path must not contain current-dir segments";
    case PathKind::InvalidCharacter:
      return "artifact path segment contains invalid character: " + text::debug_char(character);
  }
  return {};
}

bool is_allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

void check_segment(std::string_view segment) {
  if (segment == ".") throw ArtifactPathError(PathKind::CurrentDirSegment);
  if (segment == "..") throw ArtifactPathError(PathKind::ParentTraversal);
  if (segment.empty()) throw ArtifactPathError(PathKind::EmptySegment);
  for (std::size_t pos = 0; pos < segment.size(); ++pos) {
    if (is_allowed(segment[pos])) continue;
    // The refused character is shown whole; a byte that starts no UTF-8
    // character is shown as U+FFFD.
    const auto ch = velk::text::decode_utf8_at(segment, pos);
    throw ArtifactPathError::invalid_character(ch ? ch->code_point : U'\uFFFD');
  }
}

}  // namespace

ArtifactPathError::ArtifactPathError(PathKind kind, char32_t character)
    : kind_(kind), character_(character), text_(text_form(kind, character)) {}

ArtifactPathError::ArtifactPathError(PathKind kind) : ArtifactPathError(kind, 0) {
  if (kind == PathKind::InvalidCharacter) throw std::logic_error("an invalid character error needs its character");
}

ArtifactPathError ArtifactPathError::invalid_character(char32_t character) {
  return ArtifactPathError(PathKind::InvalidCharacter, character);
}

std::string check_artifact_path(std::string_view text) {
  if (text.empty()) throw ArtifactPathError(PathKind::Empty);
  if (text.front() == '/') throw ArtifactPathError(PathKind::Absolute);
  if (text.find('\\') != std::string_view::npos) throw ArtifactPathError(PathKind::Backslash);
  std::string_view rest = text;
  while (true) {
    const std::size_t slash = rest.find('/');
    check_segment(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return std::string(text);
}

VelkError ArtifactPathError::to_velk_error() const {
  return VelkError(VelkErrorKind::RegistryInvalidArtifactPath, what());
}

}  // namespace velk::spec
