#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json/json_reader.hpp"
#include "client/platform_call/verification_call.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;

constexpr std::string_view kVerifierUid = "01890a5d-ac96-774b-bcce-b302099a8057";
constexpr std::string_view kSubjectUid = "01890a5d-ac96-774b-bcce-b302099a8058";

VerificationRequest request_with(VerificationInput input) {
  return VerificationRequest{std::string(kVerifierUid), std::string(kSubjectUid), std::move(input), std::nullopt};
}

std::string failure_of(runtime::Task<Judgment> task) {
  try {
    block(std::move(task));
  } catch (const spec::VelkError& error) {
    return std::string(spec::error_code_str(error)) + " " + error.message();
  }
  return "no error";
}

class VerificationCallTest : public testing::PlatformPeerSuite<"platform_auth+verification"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static Judgment verify(VerificationRequest request, std::vector<std::pair<std::string, std::string>> headers = {}) {
    return block(send_verification_request("POST", client(), kVerificationExecutePath, kMinVerificationTimeout,
                                           std::move(headers), std::move(request)));
  }
};

TEST_F(VerificationCallTest, DriftSamplesGoInColumnOrderWithNonFiniteNumbersAsNull) {
  DriftSamplesInput samples;
  samples.columns = {
      {"b_col", {std::numeric_limits<double>::quiet_NaN(), 1.5, std::string("x")}},
      {"a_col", {std::numeric_limits<double>::infinity(), std::monostate{}, 2.0}},
  };
  const Judgment judgment = verify(request_with(samples), {{"x-velk-trace-note", "drift"}});

  const Json sent = peer_->requests_to("POST", "/v1/verification/execute");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(PlatformPeer::body_text(sent[0]),
            std::string(R"({"verifier_card_uid":")") + std::string(kVerifierUid) + R"(","card_uid":")" +
                std::string(kSubjectUid) +
                R"(","input":{"kind":"drift_samples","columns":{"a_col":[null,null,2.0],"b_col":[null,1.5,"x"]}}})");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "x-velk-trace-note"), "drift");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-type"), "application/json");

  EXPECT_EQ(judgment.kind, spec::VerificationKind::DriftPsi);
  EXPECT_EQ(judgment.verdict, spec::VerificationVerdict::Passed);
  EXPECT_EQ(judgment.verifier.uid->text(), kVerifierUid);
  EXPECT_EQ(judgment.subject.uid->text(), kSubjectUid);
  ASSERT_TRUE(judgment.counts.has_value());
  EXPECT_EQ(std::get<spec::DriftCounts>(*judgment.counts), (spec::DriftCounts{0, 2}));
  const auto& report = std::get<spec::DriftReport>(judgment.detail);
  ASSERT_EQ(report.features.size(), 2U);
  EXPECT_EQ(report.features.begin()->first, "a_col");
  EXPECT_EQ(report.verdict, spec::DriftVerdict::NoDrift);
}

TEST_F(VerificationCallTest, ContextInputsCarryTheirContextMediaAndRun) {
  TaskContextInput task;
  task.context = json::parse_json_text(R"({"z":1,"a":{"q":[true,null]}})");
  task.media = std::vector<spec::MediaRef>{{"m1", spec::MediaKind::Image, "file:///tmp/a.png", "image/png"},
                                           {"m2", spec::MediaKind::Document, "file:///tmp/b.pdf", std::nullopt}};
  VerificationRequest request = request_with(task);
  request.run_id = "run-7";
  const Judgment task_judgment = verify(std::move(request));
  EXPECT_EQ(task_judgment.kind, spec::VerificationKind::TaskAssertion);
  EXPECT_FALSE(task_judgment.counts.has_value());
  EXPECT_EQ(std::get<spec::TaskResultDetail>(task_judgment.detail).result.task_id.text(), "context_check");

  EvalRecordInput eval;
  eval.context = json::parse_json_text(R"({"answer":"42"})");
  const Judgment eval_judgment = verify(request_with(eval));
  EXPECT_EQ(eval_judgment.kind, spec::VerificationKind::EvalOther);
  EXPECT_EQ(std::get<spec::EvalCounts>(*eval_judgment.counts), (spec::EvalCounts{1, 0, 1, 100}));

  const Json sent = peer_->requests_to("POST", "/v1/verification/execute");
  ASSERT_EQ(sent.size(), 2U);
  const std::string task_body = PlatformPeer::body_text(sent[0]);
  EXPECT_NE(task_body.find(R"("input":{"kind":"task_context","context":{"z":1,"a":{"q":[true,null]}},"media":[)"
                           R"({"id":"m1","kind":"image","uri":"file:///tmp/a.png","media_type":"image/png"},)"
                           R"({"id":"m2","kind":"document","uri":"file:///tmp/b.pdf"}]},"run_id":"run-7"})"),
            std::string::npos)
      << task_body;
  EXPECT_TRUE(
      PlatformPeer::body_text(sent[1]).ends_with(R"("input":{"kind":"eval_record","context":{"answer":"42"}}})"));
  EXPECT_NE(PlatformPeer::header_value(sent[0], "velk-request-id"),
            PlatformPeer::header_value(sent[1], "velk-request-id"));
}

TEST_F(VerificationCallTest, ABadReplyIsADeserializationFailure) {
  Json reply = Json::object();
  reply["status"] = 200;
  reply["body"] = R"({"execution_id":"01890a5d-ac96-774b-bcce-b302099a8059"})";
  peer_->server().script("POST /v1/verification/execute", replies({reply}));
  EXPECT_TRUE(failure_of(send_verification_request("POST", client(), kVerificationExecutePath, kMinVerificationTimeout,
                                                   {}, request_with(EvalRecordInput{})))
                  .starts_with("VELK_SPEC_500_INTERNAL response deserialization failed: "));
}

TEST_F(VerificationCallTest, AnotherOriginIsRefusedBeforeAnythingIsSent) {
  EXPECT_EQ(failure_of(send_verification_request("POST", client(), "https://elsewhere.example/v1/verification/execute",
                                                 kMinVerificationTimeout, {}, request_with(EvalRecordInput{}))),
            "VELK_SPEC_400_VALIDATION authenticated request URL must match the configured Velk origin");
  EXPECT_EQ(peer_->server().requests().size(), 0U);
}

TEST(VerificationRequestWriter, AContextThatCannotBeWrittenSendsNothing) {
  EvalRecordInput eval;
  Json nested = Json::array();
  for (int level = 0; level < 200; ++level) nested = Json::array({nested});
  eval.context = Json::object();
  eval.context["deep"] = nested;
  try {
    write_verification_request(request_with(eval));
    FAIL() << "written";
  } catch (const spec::VelkError& error) {
    EXPECT_TRUE(error.message().starts_with("request serialization failed: ")) << error.message();
    EXPECT_EQ(error.details(), Json::object());
  }
}

}  // namespace
}  // namespace velk::client
