#include <gtest/gtest.h>

#include <string>

#include "spec/identity/artifact_path.hpp"

namespace velk::spec {
namespace {

std::string path_failure(const std::string& path) {
  try {
    check_artifact_path(path);
  } catch (const ArtifactPathError& error) {
    return error.what();
  }
  return "<accepted>";
}

TEST(ArtifactPath, AcceptsRelativeForwardSlashPaths) {
  for (const char* path : {"data/data.parquet", "model.joblib", "a/b.c-d_e", "...x", "a/.hidden/..b", "A/Z/09"}) {
    EXPECT_EQ(check_artifact_path(path), path);
  }
}

TEST(ArtifactPath, ReportsTheFirstViolation) {
  const std::string invalid = "artifact path segment contains invalid character: ";
  const std::pair<std::string, std::string> cases[] = {
      {"", "artifact path must not be empty"},
      {"/", "artifact path must be relative"},
      {"/a\\b", "artifact path must be relative"},
      {"a\\b", "artifact path must use forward slashes"},
      {"a//b\\c", "artifact path must use forward slashes"},
      {"../x\\", "artifact path must use forward slashes"},
      {"a/../b", "artifact path must not contain parent traversal"},
      {"..", "artifact path must not contain parent traversal"},
      {"./a", "artifact path must not contain current-dir segments"},
      {"a/.", "artifact path must not contain current-dir segments"},
      {"a//b", "artifact path must not contain empty segments"},
      {"a/", "artifact path must not contain empty segments"},
      {"a b/c", invalid + "' '"},
      {"a/\xc3\xa9", invalid + "'\xc3\xa9'"},
      {"a$/../b", invalid + "'$'"},
      {"a/b:c", invalid + "':'"},
      {"a/b'c", invalid + "'\\''"},
      {"a/b\tc", invalid + "'\\t'"},
      {std::string("a/b\0c", 5), invalid + "'\\0'"},
      {"a/b\x7f", invalid + "'\\u{7f}'"},
      {"a/\xff", invalid + "'\xef\xbf\xbd'"},
      // Segments are checked in order: an empty segment before a bad character wins.
      {"a//b c", "artifact path must not contain empty segments"},
      {"x/../b c", "artifact path must not contain parent traversal"},
  };
  for (const auto& [path, message] : cases) {
    EXPECT_EQ(path_failure(path), message) << path;
  }
}

TEST(ArtifactPath, InvalidCharacterCarriesTheCharacter) {
  try {
    check_artifact_path("ok/\xe2\x82\xac");
    FAIL();
  } catch (const ArtifactPathError& error) {
    EXPECT_EQ(error.kind(), ArtifactPathError::Kind::InvalidCharacter);
    EXPECT_EQ(error.character(), U'\u20ac');
  }
}

}  // namespace
}  // namespace velk::spec
