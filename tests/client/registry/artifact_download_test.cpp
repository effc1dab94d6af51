#include "client/registry/artifact_download.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/registry/download_fixture.hpp"
#include "client/registry/registry_error.hpp"
#include "support/platform_peer.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using testing::artifact;
using testing::block;
using testing::file_text;
using testing::PlatformPeer;
using testing::with;
using velk::testing::ScratchDirectory;

constexpr std::string_view kArtifactCardUid = "01890a5d-ac96-774b-bcce-b302099a9001";
// The padded base64 SHA-256 of "hello world" and of no bytes.
constexpr std::string_view kHelloDigest = "uU0nuZNNPgilLlLX2n2r+sSE7+N6U4DukIj3rOLvzek=";
constexpr std::string_view kEmptyDigest = "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

class ArtifactDownloadTest : public testing::DownloadPeerTest {
 protected:
  static void seed(std::initializer_list<Json> artifacts) {
    Json list = Json::array();
    for (const Json& one : artifacts) list.push_back(one);
    DownloadPeerTest::seed(kArtifactCardUid, list);
  }

  // Downloads `path` into the scratch directory's "target" file.
  void download(std::string_view path) {
    const StoredArtifactEntry entry{std::string(path), "ignored", 0, std::nullopt};
    block(download_artifact(client(), std::string(kArtifactCardUid), entry, target(), DownloadDisplay::create()));
  }

  // The platform error the download's failure converts to, its message
  // the error's text (a storage error's is its nested error's).
  velk::testing::VelkErrorOutcome failure_of(std::string_view path) {
    try {
      download(path);
    } catch (const RegistryError& failure) {
      const spec::VelkError error = failure.to_velk_error();
      velk::testing::VelkErrorOutcome outcome = velk::testing::velk_error_outcome(error);
      if (!error.is_coded()) outcome.message = error.what();
      return outcome;
    }
    return {"success", "", Json()};
  }

  std::filesystem::path target() const { return scratch_.path() / "target"; }

  ScratchDirectory scratch_;
};

TEST_F(ArtifactDownloadTest, StoreLinkIsFetchedWithoutCredentialsAndVerified) {
  seed({artifact("model/weights.bin", "hello world")});
  download("model/weights.bin");
  EXPECT_EQ(file_text(target()), "hello world");

  const Json init = peer_->requests_to("POST", "/v1/cards/download/init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(
      PlatformPeer::body_text(init[0]),
      R"({"card_uid":"01890a5d-ac96-774b-bcce-b302099a9001","relative_path":"model/weights.bin","ttl_secs":null})");
  EXPECT_EQ(PlatformPeer::header_value(init[0], "x-velk-access-token"), "Bearer ready-token");
  EXPECT_EQ(PlatformPeer::header_value(init[0], "idempotency-key"), "<0 headers>");
  const Json fetched = peer_->requests_to("GET", "/store/" + std::string(kArtifactCardUid) + "/model/weights.bin");
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(PlatformPeer::header_value(fetched[0], "x-velk-access-token"), "<0 headers>");
  EXPECT_EQ(PlatformPeer::header_value(fetched[0], "velk-request-id"), "<0 headers>");
}

TEST_F(ArtifactDownloadTest, PlatformLinkIsFetchedFromTheOriginWithThePlatformHeaders) {
  seed({with(artifact("data/train.csv", "a,b\n1,2\n"), "road", "local")});
  download("data/train.csv");
  EXPECT_EQ(file_text(target()), "a,b\n1,2\n");
  const Json fetched = peer_->requests_to("GET", "/v1/cards/download/local");
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(PlatformPeer::header_value(fetched[0], "x-velk-access-token"), "Bearer ready-token");
  EXPECT_EQ(PlatformPeer::header_value(fetched[0], "velk-request-id").size(), 36u);
}

TEST_F(ArtifactDownloadTest, AnArtifactOfManyBlocksIsWrittenAndHashedInOrder) {
  std::string counting;
  for (int i = 0; counting.size() < 3 * kFileBlockBytes + kFileBlockBytes / 2; ++i) counting += std::to_string(i) + " ";
  seed({artifact("counting.txt", counting)});
  download("counting.txt");
  EXPECT_EQ(file_text(target()), counting);
}

TEST_F(ArtifactDownloadTest, AnEmptyArtifactGivesAnEmptyFile) {
  seed({artifact("empty.txt", "")});
  download("empty.txt");
  EXPECT_TRUE(std::filesystem::is_regular_file(target()));
  EXPECT_EQ(file_text(target()), "");
}

struct DownloadFailureCase {
  std::string name;
  Json artifact;
  std::string code;
  std::string message;  // the beginning of the message
  Json details;         // checked when not null
};

Json verify_details(std::string_view expected_sha256, std::string_view actual_sha256, std::uint64_t expected_size,
                    std::uint64_t actual_size) {
  Json details = Json::object();
  details["expected_sha256"] = std::string(expected_sha256);
  details["actual_sha256"] = std::string(actual_sha256);
  details["expected_size"] = expected_size;
  details["actual_size"] = actual_size;
  return details;
}

std::vector<DownloadFailureCase> failure_cases() {
  const Json hello = artifact("a.bin", "hello world");
  const std::string hex_digest = "b94d27b9934d3e08a52e52d7da7dabfac484efe37a5380ee9088f7ace2efcde9";
  Json problem = Json::object();
  problem["status"] = 404;
  problem["headers"] = Json::array({Json::array({"content-type", "application/json"})});
  problem["body"] = R"({"code":"VELK_REGISTRY_404_CARD_NOT_FOUND","detail":"the artifact is gone"})";
  Json empty_init = Json::object();
  empty_init["status"] = 200;
  empty_init["body"] = "";
  return {
      {"store refuses the link", with(hello, "reply", Json{{"status", 403}}), "VELK_STORAGE_503_PRESIGN_EXPIRED",
       "presigned URL refused as expired: backend rejected presigned URL with HTTP 403", Json()},
      {"store unavailable", with(hello, "reply", Json{{"status", 503}}), "VELK_STORAGE_503_BACKEND_UNAVAILABLE",
       "backend transiently unavailable: status 503", Json()},
      {"body cut short", with(hello, "reply", Json{{"close_after", 4}}), "VELK_STORAGE_500_BACKEND",
       "backend storage operation failed: artifact transfer failed", Json()},
      {"store unreachable", with(hello, "get_url", "https://127.0.0.1:1/store/a.bin"), "VELK_STORAGE_500_BACKEND",
       "backend storage operation failed: artifact transfer failed", Json()},
      {"digest differs", with(hello, "declared_sha256", std::string(kEmptyDigest)),
       "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "downloaded artifact did not match the server declaration",
       verify_details(kEmptyDigest, kHelloDigest, 11, 11)},
      {"size differs", with(hello, "declared_size", 12), "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED",
       "downloaded artifact did not match the server declaration", verify_details(kHelloDigest, kHelloDigest, 12, 11)},
      {"digest declared in hex", with(hello, "declared_sha256", hex_digest), "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED",
       "downloaded artifact did not match the server declaration", verify_details(hex_digest, kHelloDigest, 11, 11)},
      {"empty plan reply", with(hello, "init_reply", empty_init), "VELK_SPEC_500_INTERNAL",
       "response deserialization failed: ", Json::object()},
      {"platform link refused", with(with(hello, "road", "local"), "reply", problem),
       "VELK_REGISTRY_404_CARD_NOT_FOUND", "the artifact is gone", Json()},
      {"platform link of another origin", with(hello, "get_url", "https://other.example/v1/cards/download/local?a=1"),
       "VELK_SPEC_400_VALIDATION", "authenticated request URL must match the configured Velk origin", Json()},
  };
}

TEST_F(ArtifactDownloadTest, EveryFailureIsTheConvertedErrorAndLeavesNoFile) {
  for (const DownloadFailureCase& failure : failure_cases()) {
    SCOPED_TRACE(failure.name);
    seed({failure.artifact});
    const velk::testing::VelkErrorOutcome outcome = failure_of("a.bin");
    EXPECT_EQ(outcome.code, failure.code);
    EXPECT_EQ(outcome.message.substr(0, failure.message.size()), failure.message) << outcome.message;
    if (!failure.details.is_null()) {
      EXPECT_EQ(outcome.details, failure.details);
    }
    EXPECT_FALSE(std::filesystem::exists(target()));
  }
}

// A body that never ends fails as soon as it passes the declared size.
TEST_F(ArtifactDownloadTest, ABodyPastItsDeclaredSizeFailsAtOnce) {
  Json endless = Json::object();
  endless["size"] = 64 * 1024;
  seed({with(with(artifact("a.bin", "hello world"), "declared_size", 4), "reply", Json{{"endless", endless}})});
  const auto started = std::chrono::steady_clock::now();
  const velk::testing::VelkErrorOutcome outcome = failure_of("a.bin");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(outcome.code, "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED");
  EXPECT_EQ(outcome.details["expected_size"], 4);
  EXPECT_LE(outcome.details["actual_size"].get<std::uint64_t>(), 4U + 64 * 1024);
  EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(ArtifactDownloadTest, ATargetThatCannotBeWrittenIsAnIoFailure) {
  seed({artifact("a.bin", "hello world")});
  std::filesystem::create_directory(target());
  try {
    download("a.bin");
    FAIL() << "the download succeeded";
  } catch (const RegistryError& failure) {
    const auto* transfer = std::get_if<TransferError>(&failure.failure());
    ASSERT_NE(transfer, nullptr);
    EXPECT_TRUE(std::holds_alternative<TransferError::Io>(transfer->failure()));
    EXPECT_STREQ(failure.to_velk_error().what(), "backend storage operation failed: artifact transfer failed");
  }
  EXPECT_TRUE(std::filesystem::is_directory(target()));
}

TEST(ArtifactFileWriterTest, ReportsEachPieceAndChecksTheWhole) {
  ScratchDirectory scratch;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  ArtifactFileWriter writer(
      scratch.path() / "f", DownloadExpectation{std::string(kHelloDigest), 11},
      [&](std::uint64_t written, std::uint64_t declared) { reports.emplace_back(written, declared); });
  writer.write_piece("hello");
  writer.write_piece(" world");
  writer.finish();
  EXPECT_EQ(reports, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{5, 11}, {11, 11}}));
  EXPECT_EQ(file_text(scratch.path() / "f"), "hello world");
}

// The piece that passes the declared size is refused unwritten, with the
// digest and size of everything received.
TEST(ArtifactFileWriterTest, APiecePastTheDeclaredSizeIsRefusedUnwritten) {
  ScratchDirectory scratch;
  ArtifactFileWriter writer(scratch.path() / "f", DownloadExpectation{std::string(kHelloDigest), 6}, {});
  writer.write_piece("hello");
  try {
    writer.write_piece(" world");
    FAIL() << "the piece was taken";
  } catch (const RegistryError& failure) {
    const auto* transfer = std::get_if<TransferError>(&failure.failure());
    ASSERT_NE(transfer, nullptr);
    const auto* verify = std::get_if<TransferError::VerifyFailed>(&transfer->failure());
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->expected_size, 6U);
    EXPECT_EQ(verify->actual_size, 11U);
    EXPECT_EQ(verify->actual_sha256, kHelloDigest);
  }
  EXPECT_LE(std::filesystem::file_size(scratch.path() / "f"), 6U);
}

TEST(ArtifactFileWriterTest, AWriteThatFailsOnThePoolFailsTheFinish) {
  // Every write to /dev/full fails with ENOSPC.
  ArtifactFileWriter writer("/dev/full", DownloadExpectation{std::string(kHelloDigest), 11}, {});
  writer.write_piece("hello world");
  try {
    writer.finish();
    FAIL() << "the finish succeeded";
  } catch (const RegistryError& failure) {
    const auto* transfer = std::get_if<TransferError>(&failure.failure());
    ASSERT_NE(transfer, nullptr);
    const auto* io = std::get_if<TransferError::Io>(&transfer->failure());
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->error.rfind("/dev/full: ", 0), 0u) << io->error;
  }
}

}  // namespace
}  // namespace velk::client
