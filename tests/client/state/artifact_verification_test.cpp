// Artifact payloads are proved by path, size and digest before a state
// serves them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/state/artifact_verification.hpp"
#include "support/hydrated_bundle_fixture.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::artifact_verification_test {
namespace {

using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

constexpr const char* kInvalid = "VELK_SDK_400_INVALID_STATE_BUNDLE";

HydratedArtifactManifest entry(std::string relative_path, std::string_view bytes, std::string local_path) {
  return HydratedArtifactManifest{.relative_path = std::move(relative_path),
                                  .sha256 = velk::testing::sha256_base64(bytes),
                                  .size_bytes = static_cast<std::int64_t>(bytes.size()),
                                  .content_type = "text/plain",
                                  .local_path = std::move(local_path)};
}

template <typename Call>
VelkErrorOutcome outcome(Call call) {
  return velk::testing::velk_error_outcome_of(call, "verified");
}

TEST(ArtifactVerification, RelativePathsKeepToTheirGrammar) {
  ScratchDirectory bundle;
  bundle.write("p", "x");
  for (const std::string accepted : {"model.joblib", "data/data.parquet", ".hidden", "a/.../b"}) {
    SCOPED_TRACE(accepted);
    EXPECT_EQ(outcome([&] { verify_hydrated_artifact(bundle.path(), entry(accepted, "x", "p")); }).code, "verified");
  }
  for (const std::string refused : {"", "/abs", "a//b", "a/", "./a", "a/../b", "a\\b", "caf\xc3\xa9", "a b"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(outcome([&] { verify_hydrated_artifact(bundle.path(), entry(refused, "x", "p")); }),
              (VelkErrorOutcome{kInvalid, "artifact path is not confined to the hydrated bundle",
                                Json{{"relative_path", refused}}}));
  }
}

TEST(ArtifactVerification, SizesAndDigests) {
  ScratchDirectory bundle;
  const auto payload = bundle.write("artifacts/p", "payload");
  HydratedArtifactManifest no_path = entry("p", "payload", "");
  no_path.local_path.reset();
  EXPECT_EQ(outcome([&] { verify_hydrated_artifact(bundle.path(), no_path); }),
            (VelkErrorOutcome{kInvalid, "complete hydration is missing an artifact payload path",
                              Json{{"path", bundle.path().string()}}}));
  HydratedArtifactManifest negative = entry("p", "payload", "artifacts/p");
  negative.size_bytes = -1;
  EXPECT_EQ(outcome([&] { verify_hydrated_artifact(bundle.path(), negative); }),
            (VelkErrorOutcome{kInvalid, "hydrated artifact inventory has a negative size",
                              Json{{"path", payload.string()}, {"size_bytes", -1}}}));
  // The digest is compared as text: the unpadded form never matches.
  HydratedArtifactManifest unpadded = entry("p", "payload", "artifacts/p");
  unpadded.sha256.pop_back();
  EXPECT_EQ(outcome([&] { verify_hydrated_artifact(bundle.path(), unpadded); }).message,
            "hydrated artifact payload digest does not match its inventory");

  bundle.write("artifacts/empty", "");
  const HydratedArtifact verified = verify_hydrated_artifact(bundle.path(), entry("e", "", "artifacts/empty"));
  EXPECT_EQ(verified.sha256, "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(verified.size_bytes, 0U);
  EXPECT_EQ(verified.content_type, "text/plain");
  EXPECT_EQ(verified.local_path, bundle.path() / "artifacts/empty");
}

// The digest of a payload larger than the read buffer, against openssl.
TEST(ArtifactVerification, DigestsAgreeWithOpenssl) {
  ScratchDirectory bundle;
  std::string bytes;
  for (std::size_t i = 0; i < 3 * kPayloadReadBytes + 17; ++i) bytes.push_back(static_cast<char>(i * 31 % 251));
  const auto payload = bundle.write("big.bin", bytes);
  const std::string command = "openssl dgst -sha256 -binary '" + payload.string() + "' | openssl base64 -A";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[128] = {};
  const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  ASSERT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(artifact_payload_digest(payload), std::string(buffer, length));
  EXPECT_EQ(
      outcome([&] { artifact_payload_digest(bundle.path() / "absent"); }),
      (VelkErrorOutcome{kInvalid, "hydrated artifact cannot be opened",
                        Json{{"path", (bundle.path() / "absent").string()}, {"source", "No such file or directory"}}}));
}

}  // namespace
}  // namespace velk::client::artifact_verification_test
