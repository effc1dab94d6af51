#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/platform_call/json_call.hpp"
#include "client/registry/cards_handle.hpp"
#include "client/registry/registration_saga.hpp"
#include "client/registry/registry_error.hpp"
#include "support/fake_server.hpp"
#include "support/platform_peer.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;
using velk::testing::FakeServer;
using velk::testing::ScopedEnv;
using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

loader::CardSubmission model_card(std::string_view name, const std::vector<std::string>& artifact_paths) {
  loader::CardSubmission submission;
  submission.api_version = "velk/v1";
  submission.kind = spec::CardKind::Model;
  submission.metadata.name = spec::CardName::parse(name);
  submission.metadata.space = spec::SpaceName::parse("team");
  submission.spec = Json::object();
  for (const std::string& path : artifact_paths) {
    submission.artifacts.push_back(loader::ArtifactManifestEntry{path, std::nullopt, std::nullopt, std::nullopt});
  }
  return submission;
}

std::string bytes_of(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 13 % 97);
  return bytes;
}

Json peer_reply(int status, const std::string& body) {
  Json reply = Json::object();
  reply["status"] = status;
  reply["headers"] = Json::array({Json::array({"content-type", "application/json"})});
  reply["body"] = body;
  return reply;
}

Json problem(int status, std::string_view code, std::string_view detail) {
  Json body = Json::object();
  body["code"] = std::string(code);
  body["detail"] = std::string(detail);
  return peer_reply(status, body.dump());
}

constexpr std::string_view kCardRef =
    R"({"kind":"Model","name":"solo","version":"0.1.0","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"})";

// A registration reply for the card "solo" with this status and these
// upload plans.
std::string submit_reply(std::string_view status, std::string_view upload_plans) {
  return std::string(R"({"root":)") + std::string(kCardRef) + R"(,"outcomes":[{"card_ref":)" + std::string(kCardRef) +
         R"(,"spec_hash":"h","status":")" + std::string(status) + R"(","outcome":"registered"}],"upload_plans":)" +
         std::string(upload_plans) + "}";
}

// The moto S3 endpoint for the whole suite; a fresh platform peer, which
// presigns for it, for each test.
class RegistrationSagaTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    FakeServer::Options options;
    options.program = "moto_server.py";
    options.plain = true;
    s3_ = new FakeServer(options);
  }
  static void TearDownTestSuite() { delete s3_; }

  void SetUp() override {
    const ScopedEnv endpoint("VELK_TEST_S3_ENDPOINT", s3_->url(""));
    peer_ = std::make_unique<PlatformPeer>("card_registry+card_registry_uploads+card_registry_downloads");
  }

  VelkClient client() const { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }

  void fault(std::string_view step, const Json& reply) {
    Json command = Json::object();
    command["step"] = std::string(step);
    command["reply"] = reply;
    block(send_json_value_request("POST", client(), "/v1/cards/test/fault", command.dump()));
  }

  // A card with an artifact for each protocol, and a card without any.
  RegistrationRequest every_protocol() const {
    RegistrationRequest request;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"model.bin", bytes_of(9000, 'a')},
        {"multipart/weights.bin", bytes_of(12000, 'b')},
        {"azure/blob.bin", bytes_of(10001, 'c')},
        {"local/notes.txt", "notes"},
    };
    std::vector<std::string> paths;
    for (const auto& [path, content] : files) {
      request.artifact_sources[path] = scratch_.write("files/" + path, content);
      paths.push_back(path);
    }
    request.submissions.push_back(model_card("base", {}));
    request.submissions.push_back(model_card("churn", paths));
    return request;
  }

  RegistrationRequest one_local_artifact() const {
    RegistrationRequest request;
    request.artifact_sources["local/a.txt"] = scratch_.write("files/a.txt", "alpha");
    request.submissions.push_back(model_card("solo", {"local/a.txt"}));
    return request;
  }

  VelkErrorOutcome failure_of(const RegistrationRequest& request) const {
    try {
      block(run_registration_saga(client(), request));
    } catch (const RegistryError& error) {
      return velk::testing::velk_error_outcome(error.to_velk_error());
    }
    return {"success", "", Json()};
  }

  std::vector<std::string> idempotency_keys() {
    std::vector<std::string> keys;
    for (const Json& request : peer_->server().requests()) {
      const std::string key = PlatformPeer::header_value(request, "idempotency-key");
      if (key != "<0 headers>") keys.push_back(key);
    }
    return keys;
  }

  static inline FakeServer* s3_ = nullptr;
  std::unique_ptr<PlatformPeer> peer_;
  ScratchDirectory scratch_;
};

TEST_F(RegistrationSagaTest, RegistersCardsAndUploadsByEveryProtocol) {
  const RegistrationRequest request = every_protocol();
  const RegistrationResult result = block(block(cards_connect(client())).register_cards(request));
  ASSERT_EQ(result.outcomes.size(), 2U);
  EXPECT_EQ(result.root, result.outcomes[1].card_ref);
  for (const CardRegistrationOutcome& outcome : result.outcomes) {
    EXPECT_EQ(outcome.status, CardStatus::Active);
    EXPECT_EQ(outcome.outcome, RegistrationOutcomeKind::Registered);
  }
  // Each upload was completed once, the peer having checked the stored
  // bytes (read back from S3 or its blob store) against the declaration.
  int upload_completions = 0;
  for (const Json& sent : peer_->server().requests()) {
    const std::string target = sent.at("target").get<std::string>();
    if (target.starts_with("/v1/cards/upload/") && target.ends_with("/complete")) ++upload_completions;
  }
  EXPECT_EQ(upload_completions, 4);
  const Json completions = peer_->requests_to("POST", "/v1/cards/" + result.root.uid->text() + "/complete");
  ASSERT_EQ(completions.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(completions[0]), "null");
  EXPECT_EQ(peer_->requests_to("PUT", "/azure/artifacts").size(), 0U);
  // One key for every keyed request of the run; a second run has its own.
  const std::vector<std::string> keys = idempotency_keys();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front().size(), 54U);
  EXPECT_TRUE(keys.front().starts_with("card-registration-"));
  for (const std::string& key : keys) EXPECT_EQ(key, keys.front());
  peer_->server().reset();
  block(run_registration_saga(client(), one_local_artifact()));
  EXPECT_NE(idempotency_keys().front(), keys.front());
}

TEST_F(RegistrationSagaTest, RegisteredArtifactsDownloadBackByteForByte) {
  // Objects that went to S3 come back from it by presigned GETs; the others
  // from the platform's own stores.
  const RegistrationRequest request = every_protocol();
  const Cards cards = block(cards_connect(client()));
  const RegistrationResult result = block(cards.register_cards(request));
  const std::filesystem::path destination = scratch_.path() / "downloaded";
  block(cards.download(result.root.uid->text(), destination));
  for (const auto& [relative_path, source] : request.artifact_sources) {
    std::ifstream sent(source, std::ios::binary);
    std::ifstream received(destination / relative_path, std::ios::binary);
    ASSERT_TRUE(received.is_open()) << relative_path;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(received), {}),
              std::string(std::istreambuf_iterator<char>(sent), {}))
        << relative_path;
  }
  std::vector<std::string> served_here;
  for (const Json& sent : peer_->server().requests()) {
    const std::string target = sent.at("target").get<std::string>();
    if (target.starts_with("/store/")) served_here.push_back(target);
  }
  // The Azure blob from the store route; the local one by its platform route.
  ASSERT_EQ(served_here.size(), 1U);
  EXPECT_TRUE(served_here[0].ends_with("/azure/blob.bin")) << served_here[0];
  EXPECT_EQ(peer_->requests_to("GET", "/v1/cards/download/local").size(), 1U);
}

TEST_F(RegistrationSagaTest, AtMostFourUploadsRunAtOnce) {
  RegistrationRequest request;
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    const std::string path = "local/f" + std::to_string(i);
    request.artifact_sources[path] = scratch_.write(path, "bytes " + std::to_string(i));
    paths.push_back(path);
    Json hold = Json::object();
    hold["hold"] = 0.3;
    fault("local-put", hold);
  }
  request.submissions.push_back(model_card("many", paths));
  block(run_registration_saga(client(), request));
  const Json most = block(send_json_value_request("GET", client(), "/v1/cards/test/most-in-flight"));
  EXPECT_EQ(most.at("most"), 4);
}

TEST_F(RegistrationSagaTest, ACardWithoutArtifactsNeedsNoUploadAndNoCompletion) {
  RegistrationRequest request;
  request.submissions.push_back(model_card("bare", {}));
  const RegistrationResult result = block(run_registration_saga(client(), request));
  EXPECT_EQ(result.outcomes.at(0).status, CardStatus::Active);
  for (const Json& sent : peer_->server().requests()) {
    EXPECT_FALSE(sent.at("target").get<std::string>().ends_with("/complete")) << sent.at("target");
  }
}

TEST_F(RegistrationSagaTest, RegisterFromPathLoadsTheWorkspaceFirst) {
  scratch_.write("ws/velk.toml", "");
  scratch_.write("ws/card.yaml",
                 "apiVersion: velk/v1\nkind: Policy\nmetadata:\n  name: from-path\n  space: team\nspec: {}\n");
  const RegistrationResult result =
      block(register_cards_from_path(block(cards_connect(client())), scratch_.path() / "ws"));
  EXPECT_EQ(result.outcomes.at(0).card_ref.name.text(), "from-path");
  scratch_.write("bad/card.yaml", "apiVersion: velk/v1\nkind: Nothing\n");
  peer_->server().reset();
  try {
    block(register_cards_from_path(block(cards_connect(client())), scratch_.path() / "bad"));
    FAIL() << "no failure";
  } catch (const spec::VelkError& failure) {
    EXPECT_NE(std::string(failure.what()).find("load failed with"), std::string::npos) << failure.what();
  }
  EXPECT_TRUE(peer_->requests_to("POST", "/v1/cards").empty());
}

// Every step's failure is its own platform error, and leaves no file behind.
TEST_F(RegistrationSagaTest, EachStepsFailure) {
  const std::string bad_plans_card_ref = R"({"kind":"Model","name":"solo","version":"0.1.0","space":"team"})";
  const struct {
    std::string label;
    std::function<void(RegistrationSagaTest&)> arrange;
    std::string code;
    std::string message;
  } cases[] = {
      {"submit refused",
       [](RegistrationSagaTest& t) {
         t.peer_->server().script("POST /v1/cards", replies({problem(400, "VELK_SPEC_400_VALIDATION", "bad card")}));
       },
       "VELK_SPEC_400_VALIDATION", "bad card"},
      {"submit reply with an unknown member",
       [](RegistrationSagaTest& t) {
         std::string body = submit_reply("active", "[]");
         body.insert(body.size() - 1, R"(,"surprise":1)");
         t.peer_->server().script("POST /v1/cards", replies({peer_reply(200, body)}));
       },
       "VELK_SPEC_500_INTERNAL", "response deserialization failed: unknown field `surprise`"},
      {"no plan for a declared artifact",
       [](RegistrationSagaTest& t) {
         t.peer_->server().script("POST /v1/cards", replies({peer_reply(200, submit_reply("pending", "[]"))}));
       },
       "VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "the server did not return an upload plan for a declared artifact"},
      {"a plan for an unknown artifact",
       [&](RegistrationSagaTest& t) {
         const std::string plans =
             R"([{"card_ref":)" + std::string(kCardRef) +
             R"(,"entries":[{"relative_path":"local/a.txt","upload_id":"vku_01890a5d-ac96-774b-bcce-b302099a8057","plan":{"protocol":"local_fs","data":{"put_url":"/x","ttl_secs":1}}},)" +
             R"({"relative_path":"local/z.txt","upload_id":"vku_01890a5d-ac96-774b-bcce-b302099a8058","plan":{"protocol":"local_fs","data":{"put_url":"/x","ttl_secs":1}}}]}])";
         t.peer_->server().script("POST /v1/cards", replies({peer_reply(200, submit_reply("pending", plans))}));
       },
       "VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "the server returned an upload plan for an unknown artifact"},
      {"upload refused",
       [](RegistrationSagaTest& t) {
         t.fault("local-put", problem(507, "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "disk full"));
       },
       "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "disk full"},
      {"upload completion refused",
       [](RegistrationSagaTest& t) {
         t.fault("upload-complete", problem(409, "VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "not yet"));
       },
       "VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "not yet"},
      {"plan card without a uid",
       [&](RegistrationSagaTest& t) {
         const std::string plans = R"([{"card_ref":)" + bad_plans_card_ref + R"(,"entries":[]}])";
         t.peer_->server().script("POST /v1/cards", replies({peer_reply(200, submit_reply("active", plans))}));
       },
       "VELK_REGISTRY_400_INVALID_CARD_SPEC", "server upload plan card reference has no Card UID"},
      {"card completion refused",
       [](RegistrationSagaTest& t) {
         t.fault("card-complete", problem(403, "VELK_PERMISSION_403_DENIED_RBAC", "denied"));
       },
       "VELK_PERMISSION_403_DENIED_RBAC", "denied"},
      {"card completion answering two outcomes",
       [](RegistrationSagaTest& t) {
         const std::string outcome = R"({"card_ref":)" + std::string(kCardRef) +
                                     R"(,"spec_hash":"h","status":"active","outcome":"registered"})";
         t.fault("card-complete", peer_reply(200, R"({"root":)" + std::string(kCardRef) + R"(,"outcomes":[)" + outcome +
                                                      "," + outcome + R"(],"upload_plans":[]})"));
       },
       "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED",
       "card completion response identity did not match the requested Card"},
      {"card left failed",
       [](RegistrationSagaTest& t) {
         t.fault(
             "upload-complete",
             peer_reply(
                 200,
                 R"({"stored":{"storage_path":"p","size_bytes":5,"sha256":"s","created_at":"2025-01-02T03:04:05Z"}})"));
       },
       "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "registration did not reach Active state"},
  };
  for (const auto& c : cases) {
    SetUp();
    ScratchDirectory temporary;
    const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const RegistrationRequest request = one_local_artifact();
    const auto files_before = std::distance(std::filesystem::recursive_directory_iterator(scratch_.path()), {});
    c.arrange(*this);
    const VelkErrorOutcome outcome = failure_of(request);
    EXPECT_EQ(outcome.code, c.code) << c.label << ": " << outcome;
    EXPECT_TRUE(outcome.message.starts_with(c.message)) << c.label << ": " << outcome;
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << c.label;
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(scratch_.path()), {}), files_before)
        << c.label;
  }
}

TEST_F(RegistrationSagaTest, EveryUploadRunsToItsEndAndTheFirstFailureToFinishIsReported) {
  RegistrationRequest request;
  request.artifact_sources["local/a"] = scratch_.write("a", "alpha");
  request.artifact_sources["local/b"] = scratch_.write("b", "beta");
  request.artifact_sources["local/c"] = scratch_.write("c", "gamma");
  request.submissions.push_back(model_card("three", {"local/a", "local/b", "local/c"}));
  Json slow = problem(507, "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "slow failure");
  slow["delay"] = 0.5;
  fault("local-put", slow);
  fault("local-put", problem(507, "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "fast failure"));
  EXPECT_EQ(failure_of(request).message, "fast failure");
  int puts = 0;
  int completions = 0;
  for (const Json& sent : peer_->server().requests()) {
    const std::string target = sent.at("target").get<std::string>();
    if (sent.at("method") == "PUT") ++puts;
    if (target.ends_with("/complete") && !target.starts_with("/v1/cards/upload/")) ++completions;
  }
  EXPECT_EQ(puts, 3);
  EXPECT_EQ(completions, 0);
}

TEST_F(RegistrationSagaTest, PlansNamingOneCardTwiceMakeOneCompletionCall) {
  // The plans name the card by another uid than the submitted outcome; the
  // completion's outcome replaces the submitted one by card identity.
  const std::string planned_ref =
      R"({"kind":"Model","name":"solo","version":"0.1.0","space":"team","uid":"01890a5d-ac96-774b-bcce-b3020999ffff"})";
  const std::string plans =
      R"([{"card_ref":)" + planned_ref + R"(,"entries":[]},{"card_ref":)" + planned_ref + R"(,"entries":[]}])";
  peer_->server().script("POST /v1/cards", replies({peer_reply(200, submit_reply("pending", plans))}));
  const std::string completion_path = "/v1/cards/01890a5d-ac96-774b-bcce-b3020999ffff/complete";
  peer_->server().script(
      "POST " + completion_path,
      replies({peer_reply(
          200, R"({"root":)" + planned_ref + R"(,"outcomes":[{"card_ref":)" + planned_ref +
                   R"(,"spec_hash":"h2","status":"active","outcome":"deduplicated"}],"upload_plans":[]})")}));
  RegistrationRequest request;
  request.submissions.push_back(model_card("solo", {}));
  const RegistrationResult result = block(run_registration_saga(client(), request));
  EXPECT_EQ(peer_->requests_to("POST", completion_path).size(), 1U);
  ASSERT_EQ(result.outcomes.size(), 1U);
  EXPECT_EQ(result.outcomes[0].card_ref.uid->text(), "01890a5d-ac96-774b-bcce-b3020999ffff");
  EXPECT_EQ(result.outcomes[0].outcome, RegistrationOutcomeKind::Deduplicated);
}

}  // namespace
}  // namespace velk::client
