#include "loader/workspace_paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using testing::ScratchDirectory;

// The rule as std::filesystem states it: the root's components lead the
// path's.
bool leads_by_library(const stdfs::path& root, const stdfs::path& path) {
  auto at = path.begin();
  for (const stdfs::path& component : root) {
    if (at == path.end() || *at != component) return false;
    ++at;
  }
  return true;
}

TEST(WorkspacePaths, InsideIsDecidedComponentByComponent) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/w/reports", "/w/reports/a.yml"},
      {"/w/reports", "/w/reports"},
      {"/w/reports", "/w/reports-old/a.yml"},
      {"/w/reports", "/w/report"},
      {"/w/reports", "/w"},
      {"/", "/anything"},
      {"/w//reports", "/w/reports/x"},
      {"/w/reports/", "/w/reports/x"},
      {"/w/reports/", "/w/reports/"},
      {"/w/reports", "/w/reports/"},
      {"/w/./reports", "/w/reports"},
      {"w/reports", "w/reports/x"},
      {"w", "/w"},
      {"", "/w"},
      {"/w", ""},
      {"//w", "/w/x"},
      {"/w/a", "/w/a//b"},
      {"/w/a", "/w/ab"},
  };
  for (const auto& [root, path] : cases) {
    EXPECT_EQ(lies_within(root, path), leads_by_library(root, path)) << root << " / " << path;
  }
  EXPECT_TRUE(lies_within("/w/reports", "/w/reports/a.yml"));
  EXPECT_FALSE(lies_within("/w/reports", "/w/reports-old/a.yml"));
}

class WorkspacePathResolution : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  stdfs::path card_ = dir_.write("card.yml", "");

  // The canonical path the text names, or the diagnostic's code, message
  // and path.
  std::string resolved(const std::string& text) {
    try {
      return resolve_workspace_path(dir_.path(), card_, text).string();
    } catch (const LoaderFailure& failure) {
      const LoaderDiagnostic& diagnostic = failure.diagnostics().at(0);
      return diagnostic.message + " @ " + diagnostic.path.string();
    }
  }
};

TEST_F(WorkspacePathResolution, RelativeToTheCardFileInsideTheRoot) {
  const stdfs::path weights = dir_.write("weights/model.bin", "w");
  const stdfs::path model = dir_.write("model.bin", "m");
  EXPECT_EQ(resolved("weights/model.bin"), weights.string());
  EXPECT_EQ(resolved("./weights//model.bin"), weights.string());
  EXPECT_EQ(resolved("sub/../model.bin"), model.string());  // sub does not exist: the join is lexical
  const std::string escape = "[VELK_LOADER_400_PATH_ESCAPE] path reference escapes workspace @ " + card_.string();
  EXPECT_EQ(resolved("../model.bin"), escape);
  EXPECT_EQ(resolved("/tmp/model.bin"), escape);
  EXPECT_EQ(resolved(model.string()), escape);
  EXPECT_EQ(resolved("missing.bin"), "[VELK_LOADER_400_IO] No such file or directory (os error 2) @ " + card_.string());
}

TEST_F(WorkspacePathResolution, LinksAreFollowedAndMustStayInside) {
  const ScratchDirectory outside;
  stdfs::create_symlink(outside.write("model.bin", "x"), dir_.path() / "out.bin");
  const stdfs::path inner = dir_.write("data/inner.bin", "y");
  stdfs::create_symlink(inner, dir_.path() / "in.bin");
  EXPECT_EQ(resolved("out.bin"), "[VELK_LOADER_400_PATH_ESCAPE] path reference escapes workspace @ " + card_.string());
  EXPECT_EQ(resolved("in.bin"), inner.string());
  // A text that climbs out of the root is refused, even when a link would
  // bring it back inside.
  stdfs::create_symlink(dir_.path(), outside.path() / "back");
  const std::string climb = "../" + outside.path().filename().string() + "/back/data/inner.bin";
  EXPECT_EQ(resolved(climb), "[VELK_LOADER_400_PATH_ESCAPE] path reference escapes workspace @ " + card_.string());
}

// Whether open_canonical_file opens the path, closing what it opened.
bool opens_at_once(const stdfs::path& root, const std::string& path) {
  const int descriptor = open_canonical_file(root.native(), path);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

TEST_F(WorkspacePathResolution, OnlyACanonicalPathInsideTheRootOpensAtOnce) {
  const stdfs::path inner = dir_.write("data/inner.yml", "y");
  const ScratchDirectory outside;
  const stdfs::path far = outside.write("far.yml", "x");
  stdfs::create_symlink(inner, dir_.path() / "to-inner.yml");
  stdfs::create_symlink(dir_.path() / "data", dir_.path() / "linked-data");
  const std::string root = dir_.path().string();
  const std::vector<std::pair<std::string, bool>> cases = {
      {inner.string(), true},
      {root + "/data//inner.yml", false},
      {root + "/data/./inner.yml", false},
      {root + "/data/../data/inner.yml", false},
      {root + "/to-inner.yml", false},           // a link as the file
      {root + "/linked-data/inner.yml", false},  // a link on the way
      {root, false},                             // the root itself
      {far.string(), false},                     // outside the root
      {root + "/data/missing.yml", false},
      {"data/inner.yml", false},  // not absolute
  };
  for (const auto& [path, opens] : cases) EXPECT_EQ(opens_at_once(dir_.path(), path), opens) << path;
}

TEST(WorkspacePathDiagnostics, EscapeAndParentFailures) {
  const LoaderDiagnostic escape = path_escape_diagnostic("/w/card.yml");
  EXPECT_EQ(escape.code, "VELK_LOADER_400_PATH_ESCAPE");
  EXPECT_EQ(escape.details, Json({{"reason", "outside_workspace"}}));
  EXPECT_EQ(escape.remediation, "Use relative paths within the workspace root.");
  try {
    resolve_workspace_path("/", "card.yml", "a.bin");
    ADD_FAILURE() << "a card file without a parent was resolved";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(failure.diagnostics().at(0).message,
              "[VELK_LOADER_400_INVALID_ENVELOPE] Cannot resolve parent directory");
  }
  std::error_code error;
  EXPECT_EQ(canonical_path("/", error), "/");
  EXPECT_FALSE(error);
  canonical_path("/no/such/place", error);
  EXPECT_EQ(error.value(), ENOENT);
}

}  // namespace
}  // namespace velk::loader
