#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "client/platform_call/verification_call.hpp"

namespace velk::client {
namespace {

// A task judgment whose members can be replaced one at a time.
std::string judgment_text(std::string_view kind, std::string_view extra, std::string_view detail,
                          std::string_view summary = R"("summary":"ok",)") {
  return std::string(R"({"execution_id":"01890a5d-ac96-774b-bcce-b302099a8059",)") +
         R"("verifier":{"kind":"Verifier","name":"checks","version":"1.0.0"},)" +
         R"("subject":{"kind":"Model","name":"subject","version":"2.0.0"},"kind":)" + std::string(kind) +
         R"(,"verdict":"passed",)" + std::string(summary) + std::string(extra) + R"("detail":)" + std::string(detail) +
         "}";
}

constexpr std::string_view kTaskDetail =
    R"({"task":{"result":{"task_id":"_t1","passed":true,"actual":null,"expected":null,"operator":"equals",)"
    R"("stage":1,"started_at":"2025-01-02T05:04:05.25+02:00","duration_ms":7}}})";

Judgment read(const std::string& text) { return record::read_from_text<Judgment>(text); }

std::string refusal(const std::string& text) {
  try {
    read(text);
  } catch (const ReadError& failure) {
    return failure.what();
  }
  return "read";
}

TEST(JudgmentRecord, ReadsATaskJudgmentWithoutCounts) {
  const Judgment judgment = read(judgment_text(R"("unknown")", "", kTaskDetail));
  EXPECT_EQ(judgment.kind, spec::VerificationKind::Unknown);
  EXPECT_FALSE(judgment.counts.has_value());
  const auto& result = std::get<spec::TaskResultDetail>(judgment.detail).result;
  EXPECT_EQ(result.task_id.text(), "_t1");
  EXPECT_FALSE(result.actual.has_value());
  EXPECT_TRUE(result.expected.is_null());
  EXPECT_EQ(result.stage, 1U);
  EXPECT_EQ(record::write_text<spec::AssertionResult>(result).find("\"started_at\":\"2025-01-02T03:04:05.250Z\"") !=
                std::string::npos,
            true)
      << record::write_text<spec::AssertionResult>(result);
}

TEST(JudgmentRecord, CountsAreTaggedByImplementationAnywhereInTheObject) {
  const Judgment drift = read(
      judgment_text(R"("drift_psi")",
                    R"("counts":{"total_features":10,"implementation":"drift","drifted_features":2},)", kTaskDetail));
  EXPECT_EQ(std::get<spec::DriftCounts>(*drift.counts), (spec::DriftCounts{2, 10}));
  const Judgment eval = read(judgment_text(R"({"eval_other":null})", R"("counts":["eval",8,2,10,80],)", kTaskDetail));
  EXPECT_EQ(eval.kind, spec::VerificationKind::EvalOther);
  EXPECT_EQ(std::get<spec::EvalCounts>(*eval.counts), (spec::EvalCounts{8, 2, 10, 80}));
  const Judgment null_counts = read(judgment_text(R"("task_assertion")", R"("counts":null,)", kTaskDetail));
  EXPECT_FALSE(null_counts.counts.has_value());
}

TEST(JudgmentRecord, ReadsADriftReportWithFeaturesInNameOrder) {
  const Judgment judgment = read(judgment_text(
      R"("drift_psi")", "",
      R"({"drift":{"method":"Psi","window":7,"verdict":"Drift","features":{)"
      R"("b":{"feature":"b","score":3,"verdict":"Drift"},"a":{"feature":"a","score":null,"verdict":"NoDrift"},)"
      R"("x":{"feature":"x","verdict":"Inconclusive","evidence":{"z":1,"a":2}}}}})"));
  const auto& report = std::get<spec::DriftReport>(judgment.detail);
  ASSERT_EQ(report.features.size(), 3U);
  auto feature = report.features.begin();
  EXPECT_EQ(feature->first, "a");
  EXPECT_FALSE(feature->second.score.has_value());
  ++feature;
  EXPECT_EQ(feature->first, "b");
  EXPECT_EQ(feature->second.score, 3.0);
  EXPECT_EQ(report.features.at("x").evidence->dump(), R"({"z":1,"a":2})");
}

TEST(JudgmentRecord, ReadsAnEvalReport) {
  const Judgment judgment = read(judgment_text(
      R"("eval_assertion")", "",
      R"({"eval":{"results":[],"skipped":[{"task_id":"t2","reason":"dependency_skipped","upstream_task_id":"t1"}]}})"));
  const auto& report = std::get<spec::EvalReport>(judgment.detail);
  ASSERT_EQ(report.skipped.size(), 1U);
  EXPECT_EQ(report.skipped[0].reason, spec::SkipReason::DependencySkipped);
  EXPECT_EQ(report.skipped[0].upstream_task_id->text(), "t1");
}

struct Refused {
  const char* label;
  std::string text;
  const char* message_part;
};

TEST(JudgmentRecord, TheExecutionIdIsHeldInLowerCaseHyphenatedForm) {
  const std::string hyphenated = "01890a5d-ac96-774b-bcce-b302099a8059";
  for (const std::string written : {"01890A5D-AC96-774B-BCCE-B302099A8059", "01890a5dac96774bbcceb302099a8059",
                                    "{01890a5d-ac96-774b-bcce-b302099a8059}"}) {
    std::string text = judgment_text(R"("unknown")", "", kTaskDetail);
    text.replace(text.find(hyphenated), hyphenated.size(), written);
    EXPECT_EQ(read(text).execution_id, hyphenated) << written;
  }
}

TEST(JudgmentRecord, RefusesWhatTheRecordsDoNotAllow) {
  const std::string drift_detail = R"({"drift":{"method":"Psi","verdict":"NoDrift","features":{)";
  const std::vector<Refused> cases = {
      {"no summary", judgment_text(R"("unknown")", "", kTaskDetail, ""), "missing field `summary`"},
      {"kind drift", judgment_text(R"("drift")", "", kTaskDetail), "drift"},
      {"kind capitalised", judgment_text(R"("Drift_psi")", "", kTaskDetail), "Drift_psi"},
      {"verdict capitalised",
       judgment_text(R"("unknown")", "", kTaskDetail)
           .replace(judgment_text(R"("unknown")", "", kTaskDetail).find("\"passed\""), 8, "\"Passed\""),
       "Passed"},
      {"detail null", judgment_text(R"("unknown")", "", "null"), ""},
      {"detail as text", judgment_text(R"("unknown")", "", R"("task")"), ""},
      {"two details", judgment_text(R"("unknown")", "", R"({"eval":{"results":[],"skipped":[]},"task":1})"), ""},
      {"pass rate fraction", judgment_text(R"("eval_other")", R"("counts":["eval",8,2,10,80.0],)", kTaskDetail), ""},
      {"counts without tag",
       judgment_text(R"("unknown")", R"("counts":{"drifted_features":1,"total_features":2},)", kTaskDetail),
       "implementation"},
      {"counts tag task", judgment_text(R"("unknown")", R"("counts":{"implementation":"task"},)", kTaskDetail), "task"},
      {"drift counts with score",
       judgment_text(R"("unknown")",
                     R"("counts":{"implementation":"drift","drifted_features":1,"total_features":2,"score":1},)",
                     kTaskDetail),
       "score"},
      {"count past u32",
       judgment_text(R"("unknown")",
                     R"("counts":{"implementation":"drift","drifted_features":4294967296,"total_features":2},)",
                     kTaskDetail),
       ""},
      {"eval report member", judgment_text(R"("unknown")", "", R"({"eval":{"results":[],"skipped":[],"summary":1}})"),
       "summary"},
      {"drift verdict lower case",
       judgment_text(R"("unknown")", "", R"({"drift":{"method":"Psi","verdict":"inconclusive","features":{}}})"),
       "inconclusive"},
      {"feature name capital",
       judgment_text(R"("unknown")", "", drift_detail + R"("Ab":{"feature":"ab","verdict":"Drift"}}}})"),
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"feature name empty",
       judgment_text(R"("unknown")", "", drift_detail + R"("":{"feature":"a","verdict":"Drift"}}}})"),
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"task id digit",
       judgment_text(R"("unknown")", "",
                     std::string(kTaskDetail).replace(std::string(kTaskDetail).find("_t1"), 3, "1t1")),
       "[VELK_SPEC_400_VALIDATION]"},
      {"task result without stage",
       judgment_text(R"("unknown")", "",
                     std::string(kTaskDetail).replace(std::string(kTaskDetail).find("\"stage\":1,"), 10, "")),
       "missing field `stage`"},
      {"execution id not a uuid", std::string(judgment_text(R"("unknown")", "", kTaskDetail)).replace(19, 4, "zzzz"),
       ""},
  };
  for (const auto& refused : cases) {
    const std::string message = refusal(refused.text);
    EXPECT_NE(message, "read") << refused.label;
    EXPECT_NE(message.find(refused.message_part), std::string::npos) << refused.label << ": " << message;
  }
}

}  // namespace
}  // namespace velk::client
