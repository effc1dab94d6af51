// Direct verification of a run view's subject against the platform peer:
// the Verifier found among the subject's bindings, the input shaped for
// its kind, the limits of the request, and every refusal before anything
// is sent.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "client/state/state_lookups.hpp"
#include "gandrel/observe/direct_verification.hpp"
#include "gandrel/observe/telemetry_lifecycle.hpp"
#include "gandrel/observe/verification_input.hpp"
#include "spec/error/velk_error.hpp"
#include "support/platform_peer.hpp"
#include "support/scratch_directory.hpp"
#include "support/verification_bundle.hpp"

namespace velk::gandrel::observe::direct_verification_tests {
namespace {

constexpr const char* kRoute = "POST /v1/verification/execute";

const std::vector<velk::testing::SpecBundleCard>& cards() {
  static const std::vector<velk::testing::SpecBundleCard> built = velk::testing::bound_verifiers_cards();
  return built;
}

std::string uid(std::size_t i) { return velk::testing::spec_bundle_uid(i); }

struct Outcome {
  std::string code;
  std::string message;
  Json details;
};

class DirectVerificationTest : public client::testing::PlatformPeerSuite<"platform_auth+verification"> {
 protected:
  static void SetUpTestSuite() {
    PlatformPeerSuite::SetUpTestSuite();
    bundle_ = new velk::testing::ScratchDirectory();
    velk::testing::write_spec_bundle(bundle_->path(), cards());
  }
  static void TearDownTestSuite() {
    delete bundle_;
    PlatformPeerSuite::TearDownTestSuite();
  }

  static client::VelkState state(std::uint64_t timeout_ms = 30'000) {
    client::VelkState state = client::open_hydrated_bundle(bundle_->path());
    client::ClientConfig config = client::resolve_client_config(
        client::EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {}, peer_->origin(), std::nullopt);
    config.http_config.timeout_ms = timeout_ms;
    state.client->set_once(client::build_client(std::move(config), net::HttpClientOptions{peer_->server().ca_file()}));
    return state;
  }

  static client::StateRun view(const client::VelkState& state, const std::string& alias) {
    return client::open_state_run(state, alias);
  }

  static client::Judgment verify(const client::StateRun& run, const std::string& verifier, const std::string& input,
                                 std::vector<spec::MediaRef> media = {}) {
    return runtime::block_on(runtime::shared_runtime(), execute_verification(run, verifier, input, std::move(media)));
  }

  static Outcome failure(const client::StateRun& run, const std::string& verifier, const std::string& input,
                         std::vector<spec::MediaRef> media = {}) {
    try {
      verify(run, verifier, input, std::move(media));
    } catch (const spec::VelkError& error) {
      return {std::string(spec::error_code_str(error)), error.message(), error.details()};
    }
    return {"ok", "", Json()};
  }

  // The bodies the peer received on the verification route, in order.
  static std::vector<Json> sent() {
    std::vector<Json> bodies;
    for (const Json& request : peer_->server().requests()) {
      if (request.at("method") != "POST" || request.at("target") != "/v1/verification/execute") continue;
      const std::vector<std::uint8_t> bytes = text::base64_decode(request.at("body_b64").get<std::string>());
      bodies.push_back(Json::parse(std::string(bytes.begin(), bytes.end())));
    }
    return bodies;
  }

  static inline velk::testing::ScratchDirectory* bundle_ = nullptr;
};

TEST_F(DirectVerificationTest, DriftRowsGoAsColumnsInNameOrderWithTheRunId) {
  const client::StateRun root = view(state(), "service");
  const client::Judgment judgment = verify(root, "drift", R"([{"age": 7, "ok": true}, {"city": "x", "age": 2.5}])");

  const std::vector<Json> bodies = sent();
  ASSERT_EQ(bodies.size(), 1U);
  EXPECT_EQ(bodies[0].dump(), Json::parse(R"({"verifier_card_uid":")" + uid(4) + R"(","card_uid":")" + uid(0) +
                                          R"(","input":{"kind":"drift_samples","columns":{"age":[7.0,2.5],)"
                                          R"("city":[null,"x"],"ok":["true",null]}},"run_id":")" +
                                          root.run_id + R"("})")
                                  .dump());
  EXPECT_EQ(judgment.kind, spec::VerificationKind::DriftPsi);
  EXPECT_EQ(judgment.verifier.uid->text(), uid(4));
}

TEST_F(DirectVerificationTest, ContextVerifiersSendTheirContextAndOnlyGivenMedia) {
  const client::StateRun root = view(state(), "service");
  const client::Judgment eval =
      verify(root, "quality", R"({"z": 1, "a": [true]})",
             {spec::MediaRef{"shot", spec::MediaKind::Image, "s3://b/shot.png", "image/png"}});
  EXPECT_EQ(eval.kind, spec::VerificationKind::EvalOther);
  verify(root, "task", R"({"answer": "42"})");

  const std::vector<Json> bodies = sent();
  ASSERT_EQ(bodies.size(), 2U);
  EXPECT_EQ(bodies[0].at("verifier_card_uid"), uid(3));
  EXPECT_EQ(bodies[0].at("input").dump(),
            R"({"kind":"eval_record","context":{"z":1,"a":[true]},"media":[{"id":"shot","kind":"image",)"
            R"("uri":"s3://b/shot.png","media_type":"image/png"}]})");
  EXPECT_EQ(bodies[1].at("verifier_card_uid"), uid(6));
  EXPECT_EQ(bodies[1].at("input").dump(), R"({"kind":"task_context","context":{"answer":"42"}})");
}

TEST_F(DirectVerificationTest, TheComponentBindingComesBeforeTheAgentsOwn) {
  const client::VelkState opened = state();
  const client::StateRun helper = view(opened, "helper");
  // "gate" 1.0.0 (eval) is the component's binding, "gate" 2.0.0 (drift)
  // the Agent's: the component's wins.
  verify(helper, "gate", R"({"a": 1})");
  const std::vector<Json> bodies = sent();
  ASSERT_EQ(bodies.size(), 1U);
  EXPECT_EQ(bodies[0].at("verifier_card_uid"), uid(5));
  EXPECT_EQ(bodies[0].at("card_uid"), uid(2));
  EXPECT_EQ(bodies[0].at("input").at("kind"), "eval_record");

  const Outcome not_a_verifier = failure(helper, "greeting", R"({"a": 1})");
  EXPECT_EQ(not_a_verifier.code, "VELK_SDK_400_INVALID_STATE_BUNDLE");
  EXPECT_EQ(not_a_verifier.message, "a verified_by binding names a Card that is not a Verifier");
  EXPECT_EQ(
      not_a_verifier.details,
      (Json{{"verifier",
             {{"kind", "Prompt"}, {"name", "greeting"}, {"version", "1.0.0"}, {"space", "team"}, {"uid", uid(1)}}}}));
}

TEST_F(DirectVerificationTest, ANameNotBoundToTheSubjectIsUnknownBeforeAnyRequest) {
  const client::VelkState opened = state();
  struct Case {
    std::string alias;
    std::string verifier;
    std::string message;
  };
  const std::string helper_key = velk::testing::spec_bundle_key(cards(), 2);
  for (const Case& c : std::vector<Case>{
           {"helper", "quality", "no Verifier named \"quality\" is bound to " + helper_key},
           {"service", "gate", "no Verifier named \"gate\" is bound to " + velk::testing::spec_bundle_key(cards(), 0)},
           {"greeting", "quality",
            "no Verifier named \"quality\" is bound to " + velk::testing::spec_bundle_key(cards(), 1)},
           {"helper", "say \"hi\"\\\n", "no Verifier named \"say \\\"hi\\\"\\\\\\n\" is bound to " + helper_key},
       }) {
    const client::StateRun run = view(opened, c.alias);
    const Outcome outcome = failure(run, c.verifier, "{}");
    EXPECT_EQ(outcome.code, "VELK_SDK_404_UNKNOWN_VERIFIER") << c.verifier;
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.details.at("verifier"), c.verifier);
    EXPECT_EQ(outcome.details.at("subject").at("uid"), run.card_ref.uid->text());
    EXPECT_EQ(outcome.details.begin().key(), "verifier");
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(DirectVerificationTest, InputsOfTheWrongShapeAreRefusedBeforeAnyRequest) {
  const client::StateRun root = view(state(), "service");
  const std::vector<spec::MediaRef> one_media = {
      spec::MediaRef{"shot", spec::MediaKind::Image, "s3://b/shot.png", std::nullopt}};
  struct Case {
    std::string verifier;
    std::string input;
    std::vector<spec::MediaRef> media;
    std::string message;
    Json details;
  };
  for (const Case& c : std::vector<Case>{
           {"quality", R"([{"a": 1}])", {}, "an Eval Verifier judges one context object", {{"received", "array"}}},
           {"quality", "[]", {}, "an Eval Verifier judges one context object", {{"received", "array"}}},
           {"task", "\"text\"", {}, "a task Verifier judges one context object", {{"received", "string"}}},
           {"drift", R"({"a": 1})", {}, "a Drift Verifier judges a sequence of feature rows", {{"received", "object"}}},
           {"drift", "[]", {}, "a Drift Verifier needs at least one feature row", Json()},
           // The media are looked at before the shape.
           {"drift", R"({"a": 1})", one_media, "a Drift Verifier takes no media", {{"media", 1}}},
           {"drift",
            R"([{"a": 1}, 3])",
            {},
            "drift features must be a JSON object of scalar values",
            {{"received", "number"}}},
           {"drift",
            R"([{"a": 1}, {"b": 1.5e308, "c": null}])",
            {},
            "feature values must be boolean, integer, finite float, or string",
            {{"series", "c"}, {"received", "null"}}},
           // The integer guard runs before the Verifier is known.
           {"quality",
            R"([{"big": 18446744073709551616}])",
            {},
            "integer feature exceeds exact Float64 range",
            {{"series", "big"}, {"value", "18446744073709551616"}}},
           {"nobody",
            R"([{"big": -9223372036854775809}])",
            {},
            "integer feature exceeds exact Float64 range",
            {{"series", "big"}, {"value", "-9223372036854775809"}}},
       }) {
    const Outcome outcome = failure(root, c.verifier, c.input, c.media);
    EXPECT_EQ(outcome.code, "VELK_SDK_400_INVALID_OBSERVATION") << c.input;
    EXPECT_EQ(outcome.message, c.message) << c.input;
    EXPECT_EQ(outcome.details, c.details) << c.input;
  }
  const Outcome not_json = failure(root, "quality", "{");
  EXPECT_EQ(not_json.message, "observation input is not valid JSON");
  EXPECT_EQ(not_json.details.at("field"), "verify input");
  EXPECT_TRUE(not_json.details.contains("source"));
  EXPECT_TRUE(sent().empty());
}

TEST_F(DirectVerificationTest, RequestLimitsAreCheckedAtTheirEdges) {
  const client::StateRun root = view(state(), "service");
  // {"k":"<filler>"} is 8 bytes around the filler.
  const auto context = [](std::size_t bytes) { return R"({"k":")" + std::string(bytes - 8, 'x') + R"("})"; };
  const auto columns = [](std::size_t count) {
    std::string row = "{";
    for (std::size_t i = 0; i < count; ++i) row += (i > 0 ? ",\"f" : "\"f") + std::to_string(i) + "\":1";
    return "[" + row + "}]";
  };
  const auto rows = [](std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i > 0 ? R"(,{"a":1})" : R"({"a":1})";
    return text + "]";
  };
  EXPECT_EQ(failure(root, "quality", context(kMaxContextBytes)).code, "ok");
  EXPECT_EQ(failure(root, "drift", columns(64)).code, "ok");
  EXPECT_EQ(failure(root, "drift", rows(100'000)).code, "ok");
  EXPECT_EQ(sent().size(), 3U);
  peer_->server().reset();

  struct Case {
    std::string verifier;
    std::string input;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {"quality", context(kMaxContextBytes + 1), "eval_record.context may be at most 262144 bytes"},
           {"task", context(kMaxContextBytes + 1), "task_context.context may be at most 262144 bytes"},
           {"drift", columns(65), "drift_samples may carry at most 64 columns"},
           {"drift", rows(100'001), "a drift_samples column may carry at most 100000 values"},
       }) {
    const Outcome outcome = failure(root, c.verifier, c.input);
    EXPECT_EQ(outcome.code, "VELK_VERIFICATION_413_INPUT_TOO_LARGE");
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.details, Json::object());
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(DirectVerificationTest, TheCallWaitsAtLeastSeventySeconds) {
  EXPECT_EQ(client::verification_timeout(std::chrono::seconds(30)), std::chrono::seconds(70));
  EXPECT_EQ(client::verification_timeout(std::chrono::seconds(120)), std::chrono::seconds(120));
  // A reply slower than the client's own time-out still arrives.
  peer_->server().script(
      kRoute, Json::array({Json{{"delay", 1.5},
                                {"status", 200},
                                {"headers", Json::array({Json::array({"content-type", "application/json"})})},
                                {"body", R"({"execution_id":"01890A5D-AC96-774B-BCCE-B302099A8059",)"
                                         R"("verifier":{"kind":"Verifier","name":"drift","version":"1.0.0"},)"
                                         R"("subject":{"kind":"Service","name":"service","version":"1.0.0"},)"
                                         R"("kind":"drift_spc","verdict":"failed","summary":"drifted",)"
                                         R"("detail":{"drift":{"method":"Spc","features":{},"verdict":"Drift"}}})"}}}));
  const client::Judgment judgment = verify(view(state(1'000), "service"), "drift", R"([{"a": 1}])");
  EXPECT_EQ(judgment.verdict, spec::VerificationVerdict::Failed);
  EXPECT_EQ(judgment.execution_id, "01890a5d-ac96-774b-bcce-b302099a8059");
}

TEST_F(DirectVerificationTest, AServerRefusalIsItsErrorAndTheWriterIsNeverNeeded) {
  const client::VelkState opened = state();
  runtime::block_on(runtime::shared_runtime(), shutdown_state_gandrel(opened));
  peer_->server().script(
      kRoute,
      Json::array({Json{{"status", 422},
                        {"headers", Json::array({Json::array({"content-type", "application/problem+json"})})},
                        {"body", R"({"type":"about:blank","title":"t","status":422,)"
                                 R"("code":"VELK_VERIFICATION_422_INPUT_INCOMPATIBLE","detail":"bad rows"})"}}}));
  const Outcome refused = failure(view(opened, "service"), "drift", R"([{"a": 1}])");
  EXPECT_EQ(refused.message, "bad rows");
  EXPECT_EQ(refused.code, "VELK_VERIFICATION_422_INPUT_INCOMPATIBLE");
  EXPECT_EQ(failure(view(opened, "service"), "drift", R"([{"a": 1}])").code, "ok");
}

}  // namespace
}  // namespace velk::gandrel::observe::direct_verification_tests
