#include <gtest/gtest.h>

#include "base/time/rfc3339_parse.hpp"
#include "cli/eval_summary.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::cli {
namespace {

zorv::EvalResults empty_run() {
  zorv::EvalResults results;
  results.identity =
      zorv::RunIdentity{"run-7", spec::parse_card_ref("qa-team/Verifier/checks@1.0.0"),
                        time::parse_rfc3339("2024-05-01T12:00:00Z"), time::parse_rfc3339("2024-05-01T12:00:00.250Z")};
  return results;
}

TEST(EvalSummary, AnEmptyRunPrintsBothTablesWithoutRows) {
  EXPECT_EQ(eval_summary_text(empty_run(), std::nullopt, "out"),
            "EvalRun run-7 | eval_ref=verifier::checks | started 2024-05-01T12:00:00+00:00 | ended "
            "2024-05-01T12:00:00.250+00:00\n"
            "overall: 0 / 0 tasks passed (0.0000); 0 / 0 scenarios passed (0.0000)\n"
            "pass_gate: (none)\n"
            "\n"
            "subject_key                                      |  pass_rate | passed / total\n" +
                std::string(78, '-') +
                "\n"
                "\n"
                "scenario_id                      | passed | duration_ms\n" +
                std::string(56, '-') +
                "\n"
                "results: out/results.json\n");
}

TEST(EvalSummary, RowsAreShortenedAndRatesPrintedWithFourDigits) {
  zorv::EvalResults results = empty_run();
  results.metrics.pass_rate = 0.5;
  results.metrics.passed_tasks = 1;
  results.metrics.total_tasks = 2;
  const std::string long_key(60, 'k');
  const std::string exact_key(48, 'e');
  zorv::SubjectResults subject;
  subject.metrics.pass_rate = 2.0 / 3.0;
  subject.metrics.passed_tasks = 2;
  subject.metrics.total_tasks = 3;
  results.subjects.emplace(long_key, subject);
  results.subjects.emplace(exact_key, subject);
  zorv::ScenarioResult scenario;
  scenario.scenario_passed = true;
  scenario.duration_ms = 1234;
  results.scenarios.emplace(std::string(33, 's'), scenario);
  results.pass_gate_verdict = zorv::PassGateVerdict{spec::AllPassGate{}, false, 1.0, 2.0, "1 / 2 tasks passed"};
  zorv::RunComparison comparison;
  comparison.subjects.emplace("a", zorv::SubjectComparison{});
  const std::string text = eval_summary_text(results, comparison, "out");
  EXPECT_NE(text.find("(0.5000); 0 / 0 scenarios"), std::string::npos) << text;
  EXPECT_NE(text.find("\npass_gate: FAIL - 1 / 2 tasks passed\n\nsubject_key "), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + exact_key + " |     0.6667 | 2 / 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + std::string(45, 'k') + "... |     0.6667 | 2 / 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + std::string(29, 's') + "... |   true |       1234\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ncomparison: 1 subject delta(s), 0 scenario delta(s)\nresults: out/results.json\n"),
            std::string::npos);
}

}  // namespace
}  // namespace velk::cli
