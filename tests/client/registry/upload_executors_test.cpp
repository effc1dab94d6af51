#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/platform_call/json_call.hpp"
#include "client/registry/registry_error.hpp"
#include "client/registry/upload_executors.hpp"
#include "client/registry/upload_planning.hpp"
#include "support/platform_peer.hpp"
#include "support/scratch_directory.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;
using velk::testing::ScratchDirectory;

constexpr std::string_view kExecutorUploadId = "vku_01890a5d-ac96-774b-bcce-b302099a8057";
constexpr std::string_view kExecutorKey = "card-registration-01890a5d-ac96-774b-bcce-b302099a8059";

Json storage_reply(int status, std::vector<std::pair<std::string, std::string>> headers = {}) {
  Json value = Json::object();
  value["status"] = status;
  Json list = Json::array();
  for (const auto& [name, text] : headers) list.push_back(Json::array({name, text}));
  value["headers"] = list;
  return value;
}

Json json_storage_reply(const std::string& body) {
  Json value = storage_reply(200, {{"content-type", "application/json"}});
  value["body"] = body;
  return value;
}

std::string transfer_failure_text(const std::function<void()>& call) {
  try {
    call();
  } catch (const TransferError& failure) {
    return failure.what();
  } catch (const RegistryError& failure) {
    return failure.what();
  }
  return "<no failure>";
}

TEST(UploadPlanningTest, AzureBlockIdsAreSixDigitsInPaddedBase64) {
  EXPECT_EQ(azure_block_id(0), "MDAwMDAw");
  EXPECT_EQ(azure_block_id(12), "MDAwMDEy");
  EXPECT_EQ(azure_block_id(999999), "OTk5OTk5");
  EXPECT_EQ(azure_block_id(1000000), "MTAwMDAwMA==");
  const std::string sas = "https://acct.blob.example/c/b?sv=1&sig=a%2Bb";
  EXPECT_EQ(azure_block_url(sas, 1), sas + "&comp=block&blockid=MDAwMDAx");
}

TEST(UploadPlanningTest, RefusesPlansBeforeAnyByteIsRead) {
  const struct {
    UploadPlan plan;
    std::optional<std::uint64_t> size;
    std::string text;
  } cases[] = {
      {MultipartPlan{0, 4, 0, {}}, 10, "invalid upload plan: multipart part count and size must be positive"},
      {MultipartPlan{2, 0, 0, {}}, 10, "invalid upload plan: multipart part count and size must be positive"},
      {MultipartPlan{2, 1ULL << 63, 0, {}}, 10, "invalid upload plan: multipart part size"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 0, 2}, 10,
       "invalid upload plan: Azure block count and size must be positive"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 4, 0}, 10,
       "invalid upload plan: Azure block count and size must be positive"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 1ULL << 63, 1}, 10, "invalid upload plan: Azure block size"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 4, 3}, std::nullopt,
       "invalid upload plan: Azure upload requires a known source size"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 1ULL << 62, 1}, ~0ULL, "invalid upload plan: Azure block count overflow"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 4, 2}, 10, "artifact size mismatch: expected 2, got 3"},
      {AzureBlockBlobPlan{"https://a/b?s=1", 4, 3}, 0, "artifact size mismatch: expected 3, got 0"},
  };
  // The file does not exist: the plan is judged first.
  ScratchDirectory scratch;
  PlatformPeer peer("card_registry");
  const VelkClient client = peer.client({{"VELK_ACCESS_TOKEN", "ready-token"}});
  for (const auto& c : cases) {
    UploadInputs inputs{scratch.path() / "absent.bin", c.size, std::string(kExecutorKey), std::nullopt, std::nullopt};
    EXPECT_EQ(transfer_failure_text([&] { block(execute_upload_plan(client, c.plan, std::move(inputs))); }), c.text);
  }
  EXPECT_TRUE(peer.server().requests().empty());
}

TEST(UploadPlanningTest, SinglePutHeadersAreTheRequiredOnesThenTheKeyThenTheLength) {
  const SinglePutPlan plan{"https://s/o", 60, {{"x-b", "2"}, {"x-a", "1"}}};
  const HeaderList with_size = single_put_headers(plan, "k", 5);
  EXPECT_EQ(with_size, (HeaderList{{"x-b", "2"}, {"x-a", "1"}, {"Idempotency-Key", "k"}, {"Content-Length", "5"}}));
  EXPECT_EQ(single_put_headers(plan, "k", std::nullopt),
            (HeaderList{{"x-b", "2"}, {"x-a", "1"}, {"Idempotency-Key", "k"}}));
  EXPECT_FALSE(valid_http_headers({{"bad name", "v"}}));
  EXPECT_FALSE(valid_http_headers({{"x", "a\r\nInjected: 1"}}));
  EXPECT_TRUE(valid_http_headers({{"x-ok", "tab\tand visible"}}));
}

TEST(UploadCompletionTest, WritesEachProtocolsBodyAndReadsTheStoredObject) {
  EXPECT_EQ(write_upload_completion_json(ProviderComplete{}), R"({"protocol":"single_put","data":{}})");
  EXPECT_EQ(
      write_upload_completion_json(MultipartParts{{{1, "\"a\""}, {2, "b"}}}),
      R"({"protocol":"multipart","data":{"parts":[{"part_number":1,"e_tag":"\"a\""},{"part_number":2,"e_tag":"b"}]}})");
  EXPECT_EQ(write_upload_completion_json(AzureBlocks{3}),
            R"({"protocol":"azure_block_blob","data":{"block_count":3}})");
  const std::string stored =
      R"({"storage_path":"p","size_bytes":3,"sha256":"s","content_type":null,"created_at":"2025-01-02T03:04:05Z"})";
  EXPECT_EQ(read_upload_completion_reply_json(R"({"other":1,"stored":)" + stored + "}").storage_path, "p");
  EXPECT_EQ(read_upload_completion_reply_json("[" + stored + "]").size_bytes, 3U);
  EXPECT_THROW(read_upload_completion_reply_json(R"({"other":1})"), ReadError);
  EXPECT_THROW(read_upload_completion_reply_json(R"({"stored":)" + stored + R"(,"stored":)" + stored + "}"), ReadError);
}

// The executors against the loopback peer, whose storage routes answer as
// each test scripts them.
class UploadExecutorTest : public testing::PlatformPeerSuite<"card_registry"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static std::string storage_url(std::string_view path) { return peer_->server().url(path); }
  static void script(std::string_view route, const Json& list) { peer_->server().script(route, list); }
  static Json requests_to(std::string_view method, std::string_view path) { return peer_->requests_to(method, path); }
  static std::string part_url_route() {
    return "POST /v1/cards/upload/" + std::string(kExecutorUploadId) + "/part-url";
  }
  // Part URLs minted for the test's parts, in order.
  static void script_part_urls(const std::vector<std::string>& paths) {
    Json list = Json::array();
    for (const std::string& path : paths) {
      list.push_back(json_storage_reply(R"({"url":")" + storage_url(path) + R"(","ttl_secs":1})"));
    }
    script(part_url_route(), list);
  }

  UploadInputs inputs(const std::filesystem::path& file, std::optional<std::uint64_t> size, bool minter = false) const {
    UploadInputs made{file, size, std::string(kExecutorKey), std::nullopt, std::nullopt};
    if (minter) made.part_url_minter = make_part_url_minter(client(), std::string(kExecutorUploadId));
    return made;
  }

  ScratchDirectory scratch_;
};

TEST_F(UploadExecutorTest, SinglePutStreamsTheFileWithItsHeadersInOrder) {
  script("PUT /store/object", replies({storage_reply(200)}));
  const auto file = scratch_.write("a.bin", "hello");
  const UploadPlan plan =
      SinglePutPlan{storage_url("/store/object?sig=1"), 60, {{"x-b", "2"}, {"content-type", "application/x-a"}}};
  std::vector<std::uint64_t> progress;
  UploadInputs made = inputs(file, 5);
  made.progress = [&](std::uint64_t sent, std::optional<std::uint64_t>) { progress.push_back(sent); };
  EXPECT_EQ(block(execute_upload_plan(client(), plan, std::move(made))), UploadOutcome(ProviderComplete{}));
  const Json sent = requests_to("PUT", "/store/object");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), "hello");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "x-b"), "2");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-type"), "application/x-a");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "idempotency-key"), kExecutorKey);
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-length"), "5");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "x-velk-access-token"), "<0 headers>");
  EXPECT_EQ(progress, (std::vector<std::uint64_t>{5}));
}

TEST_F(UploadExecutorTest, SinglePutWithoutAKnownSizeIsSentChunked) {
  script("PUT /store/object", replies({storage_reply(201)}));
  const auto file = scratch_.write("a.bin", std::string(10000, 'z'));
  const UploadPlan plan = SinglePutPlan{storage_url("/store/object"), 60, {}};
  block(execute_upload_plan(client(), plan, inputs(file, std::nullopt)));
  const Json sent = requests_to("PUT", "/store/object");
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), std::string(10000, 'z'));
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-length"), "<0 headers>");
}

TEST_F(UploadExecutorTest, SinglePutFailuresAreTransportOrTheStorageErrorOfTheStatus) {
  const auto file = scratch_.write("a.bin", "hello");
  const struct {
    Json reply;
    std::string text;
  } cases[] = {
      {storage_reply(403), "backend rejected presigned URL with HTTP 403"},
      {storage_reply(503), "503"},
      {storage_reply(404), "backend returned HTTP 404"},
  };
  for (const auto& c : cases) {
    script("PUT /store/object", replies({c.reply}));
    const UploadPlan plan = SinglePutPlan{storage_url("/store/object"), 60, {}};
    EXPECT_NE(transfer_failure_text([&] { block(execute_upload_plan(client(), plan, inputs(file, 5))); }).find(c.text),
              std::string::npos)
        << c.text;
  }
  const UploadPlan bad_header = SinglePutPlan{storage_url("/store/object"), 60, {{"x", "a\nb"}}};
  EXPECT_EQ(transfer_failure_text([&] { block(execute_upload_plan(client(), bad_header, inputs(file, 5))); }),
            "artifact transfer transport failed during upload");
  // One request a status; a header that cannot be sent sends nothing. (A
  // missing file is found as the body streams, so its request may have
  // reached the peer before it fails.)
  EXPECT_EQ(requests_to("PUT", "/store/object").size(), 3U);
  const UploadPlan to_missing_file = SinglePutPlan{storage_url("/store/object"), 60, {}};
  EXPECT_EQ(transfer_failure_text(
                [&] { block(execute_upload_plan(client(), to_missing_file, inputs(scratch_.path() / "absent", 5))); }),
            "artifact transfer transport failed during upload");
}

TEST_F(UploadExecutorTest, LocalStoreUploadCarriesThePlatformHeadersAndNoKey) {
  script("PUT /v1/cards/upload/x/local", replies({storage_reply(201)}));
  const auto file = scratch_.write("a.bin", "local bytes");
  const UploadPlan plan = LocalFsPlan{"/v1/cards/upload/x/local", 60};
  block(execute_upload_plan(client(), plan, inputs(file, 11)));
  const Json sent = requests_to("PUT", "/v1/cards/upload/x/local");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), "local bytes");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "x-velk-access-token"), "Bearer ready-token");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "velk-request-id").size(), 36U);
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "idempotency-key"), "<0 headers>");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-length"), "<0 headers>");
}

TEST_F(UploadExecutorTest, LocalStoreFailuresArePlatformErrors) {
  const auto file = scratch_.write("a.bin", "local bytes");
  Json refused = json_storage_reply(R"({"code":"VELK_REGISTRY_400_UPLOAD_INTERRUPTED","detail":"no room"})");
  refused["status"] = 400;
  script("PUT /v1/cards/upload/x/local", replies({refused}));
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), LocalFsPlan{"/v1/cards/upload/x/local", 60}, inputs(file, 11)));
            }),
            "[VELK_REGISTRY_400_UPLOAD_INTERRUPTED] no room");
  EXPECT_NE(transfer_failure_text([&] {
              block(execute_upload_plan(client(), LocalFsPlan{"https://elsewhere.example/put", 60}, inputs(file, 11)));
            }).find("must match the configured Velk origin"),
            std::string::npos);
}

TEST_F(UploadExecutorTest, MultipartSendsEachPartToAFreshUrlAndCollectsTheEtags) {
  script_part_urls({"/store/p1", "/store/p2", "/store/p3"});
  script("PUT /store/p1", replies({storage_reply(200, {{"ETag", "\"a\""}})}));
  script("PUT /store/p2", replies({storage_reply(200, {{"etag", "b"}})}));
  script("PUT /store/p3", replies({storage_reply(200, {{"ETAG", ""}})}));
  const auto file = scratch_.write("a.bin", "0123456789ab");
  const UploadPlan plan = MultipartPlan{3, 5, 1, {{"x-r", "1"}}};
  const UploadOutcome outcome = block(execute_upload_plan(client(), plan, inputs(file, 12, true)));
  EXPECT_EQ(outcome, UploadOutcome(MultipartParts{{{1, "\"a\""}, {2, "b"}, {3, ""}}}));
  const std::vector<std::string> bodies = {
      PlatformPeer::body_text(requests_to("PUT", "/store/p1")[0]),
      PlatformPeer::body_text(requests_to("PUT", "/store/p2")[0]),
      PlatformPeer::body_text(requests_to("PUT", "/store/p3")[0]),
  };
  EXPECT_EQ(bodies, (std::vector<std::string>{"01234", "56789", "ab"}));
  const Json part = requests_to("PUT", "/store/p2")[0];
  EXPECT_EQ(PlatformPeer::header_value(part, "x-r"), "1");
  EXPECT_EQ(PlatformPeer::header_value(part, "idempotency-key"), kExecutorKey);
  const Json minted = requests_to("POST", "/v1/cards/upload/" + std::string(kExecutorUploadId) + "/part-url");
  ASSERT_EQ(minted.size(), 3U);
  EXPECT_NE(minted[1].at("target").get<std::string>().find("?part_number=2"), std::string::npos);
  EXPECT_EQ(PlatformPeer::header_value(minted[1], "idempotency-key"), "<0 headers>");
}

TEST_F(UploadExecutorTest, APartIsTriedThreeTimesOn403And5xxEachWithANewUrl) {
  script_part_urls({"/store/try1", "/store/try2", "/store/try3"});
  script("PUT /store/try1", replies({storage_reply(503)}));
  script("PUT /store/try2", replies({storage_reply(403)}));
  script("PUT /store/try3", replies({storage_reply(200, {{"etag", "ok"}})}));
  const auto file = scratch_.write("a.bin", "abc");
  const auto started = std::chrono::steady_clock::now();
  const UploadOutcome outcome = block(execute_upload_plan(client(), MultipartPlan{1, 5, 1, {}}, inputs(file, 3, true)));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  EXPECT_EQ(outcome, UploadOutcome(MultipartParts{{{1, "ok"}}}));
  EXPECT_EQ(PlatformPeer::body_text(requests_to("PUT", "/store/try3")[0]), "abc");

  script_part_urls({"/store/f", "/store/f", "/store/f"});
  script("PUT /store/f", replies({storage_reply(500), storage_reply(500), storage_reply(502)}));
  EXPECT_NE(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{1, 5, 1, {}}, inputs(file, 3, true)));
            }).find("502"),
            std::string::npos);
  EXPECT_EQ(requests_to("PUT", "/store/f").size(), 3U);
}

TEST_F(UploadExecutorTest, MultipartFailuresWithoutRetry) {
  const auto file = scratch_.write("a.bin", "abcdefgh");
  script_part_urls({"/store/n1"});
  script("PUT /store/n1", replies({storage_reply(404)}));
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{2, 4, 1, {}}, inputs(file, 8, true)));
            }),
            "backend storage operation failed: backend returned HTTP 404");
  script_part_urls({"/store/e1", "/store/e2"});
  script("PUT /store/e1", replies({storage_reply(200, {{"etag", "a"}})}));
  script("PUT /store/e2", replies({storage_reply(200)}));
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{2, 4, 1, {}}, inputs(file, 8, true)));
            }),
            "multipart part 2 response did not include an ETag");
  EXPECT_EQ(requests_to("PUT", "/store/e2").size(), 1U);
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{2, 4, 1, {}}, inputs(file, 8)));
            }),
            "upload hook is required: part_url_minter");
  Json refused = json_storage_reply(R"({"code":"VELK_REGISTRY_404_CARD_NOT_FOUND","detail":"no upload"})");
  refused["status"] = 404;
  script(part_url_route(), replies({refused}));
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{2, 4, 1, {}}, inputs(file, 8, true)));
            }),
            "[VELK_REGISTRY_404_CARD_NOT_FOUND] no upload");
}

TEST_F(UploadExecutorTest, MultipartSizeChecks) {
  // 10 bytes for two parts of 4: both sent, then the ninth byte is found.
  script_part_urls({"/store/s1", "/store/s2"});
  script("PUT /store/s1", replies({storage_reply(200, {{"etag", "a"}})}));
  script("PUT /store/s2", replies({storage_reply(200, {{"etag", "b"}})}));
  const auto ten = scratch_.write("ten.bin", "0123456789");
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{2, 4, 1, {}}, inputs(ten, 10, true)));
            }),
            "artifact size mismatch: expected 10, got 9");
  // 6 bytes for three parts of 4: parts of 4 and 2, then no request for part 3.
  script_part_urls({"/store/t1", "/store/t2", "/store/t3"});
  script("PUT /store/t1", replies({storage_reply(200, {{"etag", "a"}})}));
  script("PUT /store/t2", replies({storage_reply(200, {{"etag", "b"}})}));
  const auto six = scratch_.write("six.bin", "012345");
  EXPECT_EQ(transfer_failure_text([&] {
              block(execute_upload_plan(client(), MultipartPlan{3, 4, 1, {}}, inputs(six, 6, true)));
            }),
            "artifact size mismatch: expected 6, got 6");
  EXPECT_EQ(PlatformPeer::body_text(requests_to("PUT", "/store/t2")[0]), "45");
  EXPECT_TRUE(requests_to("PUT", "/store/t3").empty());
  EXPECT_EQ(
      transfer_failure_text([&] {
        block(execute_upload_plan(client(), MultipartPlan{1, 4, 1, {}}, inputs(scratch_.path() / "absent", 3, true)));
      }),
      "artifact filesystem operation failed: No such file or directory");
}

TEST_F(UploadExecutorTest, AzureBlocksGoToTheirBlockUrlsWithTheKeyAlone) {
  script("PUT /blob/c/b", replies({storage_reply(201), storage_reply(201), storage_reply(201)}));
  const auto file = scratch_.write("a.bin", "0123456789");
  const UploadPlan plan = AzureBlockBlobPlan{storage_url("/blob/c/b?sv=1&sig=x"), 4, 3};
  EXPECT_EQ(block(execute_upload_plan(client(), plan, inputs(file, 10))), UploadOutcome(AzureBlocks{3}));
  const Json sent = requests_to("PUT", "/blob/c/b");
  ASSERT_EQ(sent.size(), 3U);
  EXPECT_EQ(sent[2].at("target"), "/blob/c/b?sv=1&sig=x&comp=block&blockid=MDAwMDAy");
  EXPECT_EQ(PlatformPeer::body_text(sent[2]), "89");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "idempotency-key"), kExecutorKey);
}

TEST_F(UploadExecutorTest, AzureFailuresEndTheUploadAtOnce) {
  script("PUT /blob/c/b", replies({storage_reply(201), storage_reply(500)}));
  const auto file = scratch_.write("a.bin", "0123456789");
  const UploadPlan plan = AzureBlockBlobPlan{storage_url("/blob/c/b?sv=1"), 4, 3};
  EXPECT_NE(transfer_failure_text([&] { block(execute_upload_plan(client(), plan, inputs(file, 10))); }).find("500"),
            std::string::npos);
  EXPECT_EQ(requests_to("PUT", "/blob/c/b").size(), 2U);
  // The file grew after it was measured: the first block past the size ends it.
  script("PUT /blob/c/b", replies({storage_reply(201), storage_reply(201)}));
  EXPECT_EQ(
      transfer_failure_text([&] {
        block(execute_upload_plan(client(), AzureBlockBlobPlan{storage_url("/blob/c/b?sv=1"), 4, 2}, inputs(file, 8)));
      }),
      "artifact size mismatch: expected 8, got 10");
}

TEST_F(UploadExecutorTest, UploadEntryCompletesTheUploadWithItsKey) {
  const std::string stored =
      R"({"stored":{"storage_path":"s/p","size_bytes":5,"sha256":"x","created_at":"2025-01-02T03:04:05Z"}})";
  script("PUT /store/object", replies({storage_reply(200)}));
  script("POST /v1/cards/upload/" + std::string(kExecutorUploadId) + "/complete",
         replies({json_storage_reply(stored)}));
  const auto file = scratch_.write("a.bin", "hello");
  const CardUploadEntry entry{"a.bin", std::string(kExecutorUploadId),
                              SinglePutPlan{storage_url("/store/object"), 1, {}}};
  EXPECT_EQ(block(upload_entry(client(), entry, file, std::string(kExecutorKey), nullptr)).storage_path, "s/p");
  const Json completion = requests_to("POST", "/v1/cards/upload/" + std::string(kExecutorUploadId) + "/complete");
  ASSERT_EQ(completion.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(completion[0]), R"({"protocol":"single_put","data":{}})");
  EXPECT_EQ(PlatformPeer::header_value(completion[0], "idempotency-key"), kExecutorKey);
  EXPECT_EQ(transfer_failure_text([&] {
              block(upload_entry(client(), entry, scratch_.path() / "absent", std::string(kExecutorKey), nullptr));
            }),
            "artifact transfer failed: artifact filesystem operation failed: No such file or directory");
}

TEST_F(UploadExecutorTest, UploadEntryReportsStartAndProgressToItsSink) {
  const std::string stored =
      R"({"stored":{"storage_path":"s/p","size_bytes":10,"sha256":"x","created_at":"2025-01-02T03:04:05Z"}})";
  script("PUT /blob/c/b", replies({storage_reply(201), storage_reply(201)}));
  script("POST /v1/cards/upload/" + std::string(kExecutorUploadId) + "/complete",
         replies({json_storage_reply(stored)}));
  const auto file = scratch_.write("a.bin", "0123456789");
  const CardUploadEntry entry{"dir/a.bin", std::string(kExecutorUploadId),
                              AzureBlockBlobPlan{storage_url("/blob/c/b?sv=1"), 5, 2}};
  std::vector<std::string> events;
  const auto callback = std::make_shared<const std::function<void(const UploadEvent&)>>([&](const UploadEvent& event) {
    events.push_back(event.started ? "start " + event.relative_path + " " + std::to_string(event.size.value_or(0))
                                   : event.relative_path + " " + std::to_string(event.sent) + "/" +
                                         std::to_string(event.size.value_or(0)));
  });
  block(upload_entry(client(), entry, file, std::string(kExecutorKey), callback));
  EXPECT_EQ(events, (std::vector<std::string>{"start dir/a.bin 10", "dir/a.bin 5/10", "dir/a.bin 10/10"}));
  const Json completion = requests_to("POST", "/v1/cards/upload/" + std::string(kExecutorUploadId) + "/complete");
  EXPECT_EQ(PlatformPeer::body_text(completion.at(0)), R"({"protocol":"azure_block_blob","data":{"block_count":2}})");
}

TEST(UploadEventRelayTest, StampsItsTextOnEveryEventAndStaysUsable) {
  std::vector<UploadEvent> heard;
  const auto callback = std::make_shared<const std::function<void(const UploadEvent&)>>(
      [&](const UploadEvent& event) { heard.push_back(event); });
  const UploadEventRelay relay = upload_event_relay("dir/a.bin", callback);
  relay(UploadEvent{.relative_path = "other", .started = false, .sent = 3, .size = 9});
  relay(UploadEvent{.relative_path = "", .started = false, .sent = 9, .size = std::nullopt});
  ASSERT_EQ(heard.size(), 2U);
  EXPECT_EQ(heard[0].relative_path, "dir/a.bin");
  EXPECT_EQ(heard[0].sent, 3U);
  EXPECT_EQ(heard[0].size, std::optional<std::uint64_t>(9));
  EXPECT_EQ(heard[1].relative_path, "dir/a.bin");
  EXPECT_EQ(heard[1].size, std::nullopt);
}

TEST_F(UploadExecutorTest, AnInvalidPartHeaderIsATransportFailureAfterThreeAttempts) {
  script_part_urls({"/store/h", "/store/h", "/store/h"});
  const auto file = scratch_.write("a.bin", "abc");
  const UploadPlan plan = MultipartPlan{1, 5, 1, {{"bad name", "v"}}};
  EXPECT_EQ(transfer_failure_text([&] { block(execute_upload_plan(client(), plan, inputs(file, 3, true))); }),
            "artifact transfer transport failed during upload");
  EXPECT_EQ(requests_to("POST", "/v1/cards/upload/" + std::string(kExecutorUploadId) + "/part-url").size(), 3U);
  EXPECT_TRUE(requests_to("PUT", "/store/h").empty());
}

TEST_F(UploadExecutorTest, ALocalStoreBodyThatCannotBeReadIsThePlatformsTransportError) {
  const UploadPlan plan = LocalFsPlan{"/v1/cards/upload/x/local", 60};
  try {
    block(execute_upload_plan(client(), plan, inputs(scratch_.path() / "absent", 11)));
    FAIL() << "no failure";
  } catch (const TransferError& failure) {
    const auto* platform = std::get_if<spec::VelkError>(&failure.failure());
    ASSERT_NE(platform, nullptr) << failure.what();
    EXPECT_EQ(platform->kind(), spec::VelkErrorKind::Internal);
    EXPECT_TRUE(platform->message().starts_with("transport error: ")) << platform->message();
    EXPECT_EQ(platform->details().at("transport"), "http");
  }
}

}  // namespace
}  // namespace velk::client
