#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

// Why a text is not an artifact path.
class ArtifactPathError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    Empty,              // "artifact path must not be empty"
    Absolute,           // "artifact path must be relative"
    Backslash,          // "artifact path must use forward slashes"
    EmptySegment,       // "artifact path must not contain empty segments"
    ParentTraversal,    // "artifact path must not contain parent traversal"
    CurrentDirSegment,  // "artifact path must not contain current-dir segments"
    InvalidCharacter,   // "artifact path segment contains invalid character: 'c'"
  };

  // Every kind but InvalidCharacter.
  explicit ArtifactPathError(Kind kind);
  static ArtifactPathError invalid_character(char32_t character);

  Kind kind() const noexcept { return kind_; }
  // The refused character of InvalidCharacter.
  char32_t character() const noexcept { return character_; }
  const char* what() const noexcept override { return text_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  ArtifactPathError(Kind kind, char32_t character);

  Kind kind_;
  char32_t character_;
  std::string text_;
};

// A relative path inside a card's artifact tree: non-empty, not starting
// with "/", no backslash, and "/"-separated segments that are neither empty
// nor "." nor ".." and hold only ASCII letters, digits, '-', '.' and '_'.
// Returns the text unchanged; throws ArtifactPathError for the first
// violation, checking the segments left to right.
std::string check_artifact_path(std::string_view text);

}  // namespace velk::spec
