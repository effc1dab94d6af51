#include "loader/registration_manifest.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "card_fixtures.hpp"
#include "file_access.hpp"
#include "support/oracle.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using fixtures::diagnostic_lines;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;

// The SHA-256 of a file in standard base64, as openssl computes it.
std::string openssl_digest(const stdfs::path& file) {
  return testing::command_line("openssl dgst -sha256 -binary '" + file.string() + "' | openssl base64 -A");
}

Lines manifest_failure(const stdfs::path& directory) {
  try {
    build_registration_manifest(directory);
  } catch (const LoaderFailure& failure) {
    return diagnostic_lines(failure.diagnostics());
  }
  return {"built"};
}

TEST(RegistrationManifest, ListsEveryArtifactButTheTopCardWithItsSizeAndDigest) {
  const ScratchDirectory dir;
  dir.write("card.json", "{}");
  EXPECT_TRUE(build_registration_manifest(dir.path()).artifacts.empty());
  EXPECT_TRUE(build_registration_manifest(dir.path()).files.empty());

  dir.write("model.joblib", std::string(200000, 'm'));
  dir.write("data/data.parquet", "PAR1 rows PAR1");
  dir.write("sub/card.json", "{}");
  dir.write("a.bin", "");
  dir.write("a/b.bin", "b");
  const RegistrationManifest manifest = build_registration_manifest(dir.path());
  Lines paths;
  for (const ArtifactManifestEntry& entry : manifest.artifacts) {
    paths.push_back(entry.relative_path);
    const stdfs::path file = dir.path() / entry.relative_path;
    EXPECT_EQ(entry.size_bytes, stdfs::file_size(file)) << entry.relative_path;
    ASSERT_TRUE(entry.sha256);
    EXPECT_EQ(entry.sha256->size(), 44U);
    EXPECT_EQ(*entry.sha256, openssl_digest(file)) << entry.relative_path;
    EXPECT_FALSE(entry.content_type);
    EXPECT_EQ(manifest.files.at(entry.relative_path), file);
  }
  EXPECT_EQ(paths, (Lines{"a/b.bin", "a.bin", "data/data.parquet", "model.joblib", "sub/card.json"}));
  EXPECT_EQ(manifest.artifacts[1].sha256, "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  // "dir/" names the same directory.
  EXPECT_EQ(build_registration_manifest(dir.path().string() + "/").artifacts, manifest.artifacts);
}

TEST(RegistrationManifest, Refusals) {
  const ScratchDirectory dir;
  dir.write("card.json", "{}");
  const stdfs::path target = dir.write("weights.bin", "w");
  stdfs::create_symlink(target, dir.path() / "link.bin");
  EXPECT_EQ(
      manifest_failure(dir.path()),
      Lines{"VELK_LOADER_400_INVALID_ENVELOPE | registration directory contains a non-regular artifact | link.bin"});
  stdfs::remove(dir.path() / "link.bin");

  dir.write("my model.bin", "x");
  EXPECT_EQ(manifest_failure(dir.path()),
            Lines{"VELK_LOADER_400_INVALID_ENVELOPE | invalid artifact path: artifact path segment contains invalid "
                  "character: ' ' | my model.bin"});
  stdfs::remove(dir.path() / "my model.bin");

  EXPECT_EQ(manifest_failure(dir.path() / "absent"),
            Lines{"VELK_LOADER_400_IO | No such file or directory (os error 2) | absent"});

  testing::open_to_everyone(dir.path());
  const stdfs::path secret = dir.write("secret.bin", "s");
  ::chmod(secret.c_str(), 0);
  const testing::WithoutFileAccessOverride unprivileged;
  EXPECT_EQ(manifest_failure(dir.path()), Lines{"VELK_LOADER_400_IO | Permission denied (os error 13) | secret.bin"});
}

}  // namespace
}  // namespace velk::loader
