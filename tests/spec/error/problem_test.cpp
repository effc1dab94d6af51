#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/error/velk_problem.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

std::string read_failure(const Json& value) {
  return velk::testing::outcome_of([&] { record::read_from_value<VelkProblem>(value); });
}

std::string problem_parse_failure(std::string_view text) {
  return velk::testing::outcome_of([&] { record::read_from_text<VelkProblem>(text); }, velk::testing::Place::Dropped);
}

Json complete_document() {
  return velk_error_to_problem_json(VelkError(VelkErrorKind::Validation, "m", Json{{"field", "name"}}));
}

TEST(ProblemDocument, WritesAllSevenMembersInOrder) {
  EXPECT_EQ(complete_document().dump(),
            R"({"type":"https://velk.dev/problems/VELK_SPEC_400_VALIDATION",)"
            R"("title":"Validation failed","status":400,"detail":"m",)"
            R"("code":"VELK_SPEC_400_VALIDATION","details":{"field":"name"},)"
            R"("remediation":"Check the submitted Velk request fields against the published schema and retry."})");
}

TEST(ProblemDocument, KeepsNullDetailsAndTheStatusOfEveryEntry) {
  const Json aborted = velk_error_to_problem_json(VelkError(VelkErrorKind::AgentCallbackAborted, "x"));
  EXPECT_EQ(aborted["status"], 499);
  EXPECT_TRUE(aborted["type"].get<std::string>().ends_with("/VELK_AGENT_499_CALLBACK_ABORTED"));
  ASSERT_TRUE(aborted.contains("details"));
  EXPECT_TRUE(aborted["details"].is_null());
  EXPECT_EQ(aborted.size(), 7u);
}

TEST(ProblemDocument, OfNestedErrorsCarriesTheirTextAndJsonForm) {
  const VelkProblem storage =
      velk_error_to_problem(VelkError(VelkStorageError(StorageErrorKind::Sha256Mismatch, {"a", "b"})));
  EXPECT_EQ(storage.type, "https://velk.dev/problems/VELK_STORAGE_400_SHA256_MISMATCH");
  EXPECT_EQ(storage.title, "Stored object SHA-256 does not match expected_sha256");
  EXPECT_EQ(storage.status, 400);
  EXPECT_EQ(storage.detail, "sha256 mismatch: expected a, computed b");
  EXPECT_EQ(storage.code, "VELK_STORAGE_400_SHA256_MISMATCH");
  EXPECT_EQ(storage.details.dump(), R"({"variant":"sha256_mismatch","data":{"expected":"a","actual":"b"}})");
  EXPECT_EQ(storage.remediation, "Recompute the SHA-256 of the artifact bytes and retry.");

  const VelkProblem zorv = velk_error_to_problem(VelkError(GandrelError(GandrelErrorKind::WalDiskFull)));
  EXPECT_EQ(zorv.status, 507);
  EXPECT_EQ(zorv.detail, "WAL disk full");
  EXPECT_EQ(zorv.details.dump(), R"({"variant":"wal_disk_full"})");
}

TEST(ProblemDocumentReader, ReadsBackWhatWasWritten) {
  const VelkProblem written = velk_error_to_problem(
      VelkError(VelkErrorKind::GatewayLimitExceeded, "slow down", Json{{"retry_after_seconds", 3}}));
  EXPECT_EQ(record::read_from_value<VelkProblem>(velk_problem_to_json(written)), written);
  EXPECT_EQ(record::read_from_text<VelkProblem>(velk_problem_to_json(written).dump()), written);

  const Json object = velk_problem_to_json(written);
  Json array = Json::array();
  for (const auto& [name, value] : object.items()) array.push_back(value);
  EXPECT_EQ(record::read_from_value<VelkProblem>(array), written);

  Json extra = complete_document();
  extra["instance"] = "/v1/cards";
  EXPECT_EQ(record::read_from_value<VelkProblem>(extra), record::read_from_value<VelkProblem>(complete_document()));
}

TEST(ProblemDocumentReader, RequiresEveryMember) {
  for (const char* member : {"type", "title", "status", "detail", "code", "details", "remediation"}) {
    Json document = complete_document();
    document.erase(member);
    EXPECT_EQ(read_failure(document), "missing field `" + std::string(member) + "`");
  }
  EXPECT_EQ(read_failure(Json::object()), "missing field `type`");
}

TEST(ProblemDocumentReader, RefusesMembersOfTheWrongKind) {
  const std::pair<Json, std::string_view> cases[] = {
      {Json{{"type", 5}}, "invalid type: integer `5`, expected a string"},
      {Json{{"title", nullptr}}, "invalid type: null, expected a string"},
      {Json{{"remediation", Json::array()}}, "invalid type: sequence, expected a string"},
      {Json{{"status", 65536}}, "invalid value: integer `65536`, expected u16"},
      {Json{{"status", -1}}, "invalid value: integer `-1`, expected u16"},
      {Json{{"status", 400.0}}, "invalid type: floating point `400.0`, expected u16"},
      {Json{{"status", "400"}}, R"(invalid type: string "400", expected u16)"},
      {Json{{"status", 1e20}}, "invalid type: floating point `1e20`, expected u16"},
      {Json{{"status", "\u0085"}}, R"(invalid type: string "\u{85}", expected u16)"},
  };
  for (const auto& [change, failure] : cases) {
    Json document = complete_document();
    document.update(change);
    EXPECT_EQ(read_failure(document), failure) << change.dump();
  }
  Json widest = complete_document();
  widest["status"] = 65535;
  EXPECT_EQ(record::read_from_value<VelkProblem>(widest).status, 65535);
}

TEST(ProblemDocumentReader, RefusesValuesThatAreNotRecords) {
  const std::pair<Json, std::string_view> cases[] = {
      {Json("problem"), R"(invalid type: string "problem", expected struct VelkProblem)"},
      {Json(true), "invalid type: boolean `true`, expected struct VelkProblem"},
      {Json(2.5), "invalid type: floating point `2.5`, expected struct VelkProblem"},
      {Json(), "invalid type: null, expected struct VelkProblem"},
      {Json::array({"t", "title", 400}), "invalid length 3, expected struct VelkProblem with 7 elements"},
      {Json::array({"t", "title", "400"}), R"(invalid type: string "400", expected u16)"},
      {Json::array({"t", "ti", 400, "d", "c", nullptr, "r", "extra"}),
       "invalid length 8, expected fewer elements in array"},
  };
  for (const auto& [value, failure] : cases) {
    EXPECT_EQ(read_failure(value), failure) << value.dump();
  }
}

TEST(ProblemDocumentReader, TextFailuresCarryTheReadersTextsAndPlaces) {
  const auto failure_of = [](std::string_view text) {
    return velk::testing::outcome_of([&] { record::read_from_text<VelkProblem>(text); });
  };
  EXPECT_EQ(failure_of(R"({"type": )"), "EOF while parsing a value at line 1 column 9");
  EXPECT_EQ(failure_of(R"({"status": 1e20})"), "invalid type: floating point `1e20`, expected u16 at line 1 column 15");
  EXPECT_EQ(failure_of("{\n\"type\": 5}"), "invalid type: integer `5`, expected a string at line 2 column 9");
  EXPECT_EQ(failure_of(R"({"type": "t"})"), "missing field `title` at line 1 column 13");
}

TEST(ProblemDocumentReader, RefusesARepeatedMemberInText) {
  EXPECT_EQ(problem_parse_failure(R"({"type":"a","title":"b","type":"c"})"), "duplicate field `type`");
  EXPECT_EQ(problem_parse_failure(R"({"details":{"code":1,"code":2},"details":null})"), "duplicate field `details`");
  const std::string repeated_unknown = R"({"x":1,"x":2,)" + complete_document().dump().substr(1);
  EXPECT_NO_THROW(record::read_from_text<VelkProblem>(repeated_unknown));
  EXPECT_THROW(record::read_from_text<VelkProblem>(complete_document().dump() + " trailing"), ReadError);
}

TEST(ProblemDocumentReader, NumberBeyondTheDoubleRangeIsAReadError) {
  EXPECT_THROW(record::read_from_text<VelkProblem>(R"({"type":"a","title":"b","status":1e400})"), ReadError);
}

}  // namespace
}  // namespace velk::spec
