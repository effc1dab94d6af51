// Every path of a hydrated bundle stays inside it: judged by its text first,
// then by where its symbolic links lead.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/state/bundle_paths.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::bundle_paths_test {
namespace {

namespace fs = std::filesystem;
using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

constexpr const char* kInvalid = "VELK_SDK_400_INVALID_STATE_BUNDLE";

template <typename Call>
VelkErrorOutcome outcome(Call call) {
  return velk::testing::velk_error_outcome_of(call, "resolved");
}

Json path_only(const fs::path& path) { return Json{{"path", path.string()}}; }

TEST(BundlePaths, RelativePathsAreJudgedByTheirTextBeforeAnyFileIsLookedAt) {
  ScratchDirectory bundle;
  // None of these files exist: an escape is reported before the missing file.
  for (const std::string relative : {"../x", "a/../../x", "a/../b", "/etc/x", ".."}) {
    SCOPED_TRACE(relative);
    EXPECT_EQ(outcome([&] { resolve_bundle_file(bundle.path(), relative); }),
              (VelkErrorOutcome{kInvalid, "hydrated bundle path escapes its root",
                                Json{{"path", relative}, {"root", bundle.path().string()}}}));
  }
  EXPECT_EQ(outcome([&] { join_bundle_path(bundle.path(), ""); }),
            (VelkErrorOutcome{kInvalid, "hydrated bundle path is empty", Json{{"path", ""}}}));
  EXPECT_EQ(join_bundle_path(bundle.path(), "./card.yaml"), bundle.path() / "./card.yaml");
  EXPECT_EQ(join_bundle_path(bundle.path(), "a/./b"), bundle.path() / "a/./b");

  bundle.write("cards/a/card.yaml", "kind: Policy\n");
  EXPECT_EQ(resolve_bundle_file(bundle.path(), "./cards/a/./card.yaml"), bundle.path() / "cards/a/card.yaml");
  const fs::path missing = bundle.path() / "cards/b/card.yaml";
  EXPECT_EQ(outcome([&] { resolve_bundle_file(bundle.path(), "cards/b/card.yaml"); }),
            (VelkErrorOutcome{kInvalid, "hydrated bundle file cannot be read",
                              Json{{"path", missing.string()}, {"source", "No such file or directory"}}}));
}

TEST(BundlePaths, SymbolicLinksNeverLeadOut) {
  ScratchDirectory outside;
  outside.write("card.yaml", "kind: Policy\n");
  ScratchDirectory bundle;
  bundle.write("inner/card.yaml", "kind: Policy\n");
  fs::create_symlink(outside.path(), bundle.path() / "cards");
  fs::create_symlink(bundle.path() / "inner", bundle.path() / "linked");
  fs::create_symlink(bundle.path() / "inner/card.yaml", bundle.path() / "card-link.yaml");
  fs::create_directory(bundle.path() / "dir.yaml");

  // A directory link out of the bundle: every file below it escapes.
  EXPECT_EQ(outcome([&] { resolve_bundle_file(bundle.path(), "cards/card.yaml"); }),
            (VelkErrorOutcome{
                kInvalid, "hydrated bundle path escapes its root",
                Json{{"path", (bundle.path() / "cards/card.yaml").string()}, {"root", bundle.path().string()}}}));
  // A directory link inside the bundle is followed.
  EXPECT_EQ(resolve_bundle_file(bundle.path(), "linked/card.yaml"), bundle.path() / "inner/card.yaml");
  // The file itself must be a regular file, not a link to one.
  EXPECT_EQ(outcome([&] { resolve_bundle_file(bundle.path(), "card-link.yaml"); }),
            (VelkErrorOutcome{kInvalid, "hydrated bundle projection is not a regular file",
                              path_only(bundle.path() / "card-link.yaml")}));
  EXPECT_EQ(outcome([&] { resolve_bundle_file(bundle.path(), "dir.yaml"); }),
            (VelkErrorOutcome{kInvalid, "hydrated bundle projection is not a regular file",
                              path_only(bundle.path() / "dir.yaml")}));
}

TEST(BundlePaths, TheRootIsADirectoryOfItsOwn) {
  ScratchDirectory scratch;
  const fs::path bundle = scratch.make_dir("bundle");
  fs::create_symlink(bundle, scratch.path() / "link");
  EXPECT_EQ(canonical_bundle_root(scratch.path() / "bundle/../bundle"), bundle);
  EXPECT_EQ(
      outcome([&] { canonical_bundle_root(scratch.path() / "link"); }),
      (VelkErrorOutcome{kInvalid, "hydrated bundle path is not a directory", path_only(scratch.path() / "link")}));
  EXPECT_EQ(outcome([&] { canonical_bundle_root(scratch.path() / "absent"); }),
            (VelkErrorOutcome{
                kInvalid, "hydrated bundle directory cannot be read",
                Json{{"path", (scratch.path() / "absent").string()}, {"source", "No such file or directory"}}}));
  const fs::path file = scratch.write("file", "");
  EXPECT_EQ(outcome([&] { canonical_bundle_root(file); }),
            (VelkErrorOutcome{kInvalid, "hydrated bundle path is not a directory", path_only(file)}));
}

TEST(BundlePaths, PrefixesCompareWholeComponents) {
  ScratchDirectory scratch;
  const fs::path root = scratch.make_dir("b");
  scratch.make_dir("bc/artifacts");
  EXPECT_EQ(hydrated::bundle_relative_path(root, root / "cards/x/artifacts"), "cards/x/artifacts");
  EXPECT_EQ(outcome([&] { hydrated::bundle_relative_path(root, scratch.path() / "bc/artifacts"); }),
            (VelkErrorOutcome{kInvalid, "hydrated path is outside its bundle",
                              Json{{"path", (scratch.path() / "bc/artifacts").string()}, {"root", root.string()}}}));
  EXPECT_EQ(outcome([&] { hydrated::bundle_relative_path(root, root / "caf\xe9"); }),
            (VelkErrorOutcome{kInvalid, "hydrated path is not valid UTF-8",
                              Json{{"path", root.string() + "/caf\xef\xbf\xbd"}}}));
  // A sibling whose name begins with the root's name is outside it.
  fs::create_symlink(scratch.path() / "bc/artifacts", root / "escape");
  EXPECT_EQ(outcome([&] { resolve_artifact_directory(root, "escape"); }),
            (VelkErrorOutcome{kInvalid, "hydrated artifact directory is not a directory", path_only(root / "escape")}));
}

TEST(BundlePaths, APathThatClimbsOutOfTheRootIsOutsideIt) {
  const fs::path root = "/srv/bundle";
  for (const fs::path& path : {root / "..", root / "../bundle/x", root / "cards/../../x"}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(outcome([&] { hydrated::bundle_relative_path(root, path); }),
              (VelkErrorOutcome{kInvalid, "hydrated path is outside its bundle",
                                Json{{"path", path.string()}, {"root", root.string()}}}));
  }
}

TEST(BundlePaths, ArtifactDirectoriesAreRealDirectoriesInside) {
  ScratchDirectory scratch;
  const fs::path root = scratch.make_dir("bundle");
  scratch.make_dir("bundle/cards/a/artifacts");
  scratch.make_dir("outside");
  fs::create_symlink(scratch.path() / "outside", root / "out");
  scratch.write("bundle/cards/file", "");
  EXPECT_EQ(resolve_artifact_directory(root, "cards/a/artifacts"), root / "cards/a/artifacts");
  EXPECT_EQ(
      outcome([&] { resolve_artifact_directory(root, "cards/file"); }),
      (VelkErrorOutcome{kInvalid, "hydrated artifact directory is not a directory", path_only(root / "cards/file")}));
  EXPECT_EQ(outcome([&] { resolve_artifact_directory(root, "cards/b/artifacts"); }),
            (VelkErrorOutcome{
                kInvalid, "hydrated artifact directory cannot be read",
                Json{{"path", (root / "cards/b/artifacts").string()}, {"source", "No such file or directory"}}}));
  scratch.make_dir("outside/artifacts");
  EXPECT_EQ(outcome([&] { resolve_artifact_directory(root, "out/artifacts"); }),
            (VelkErrorOutcome{kInvalid, "hydrated artifact directory escapes its root",
                              Json{{"path", (root / "out/artifacts").string()}, {"root", root.string()}}}));
  EXPECT_EQ(outcome([&] { resolve_artifact_directory(root, "../outside"); }),
            (VelkErrorOutcome{kInvalid, "hydrated bundle path escapes its root",
                              Json{{"path", "../outside"}, {"root", root.string()}}}));
}

}  // namespace
}  // namespace velk::client::bundle_paths_test
