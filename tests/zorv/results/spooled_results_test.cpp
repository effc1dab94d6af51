#include <gtest/gtest.h>

#include <filesystem>

#include "base/failure/failure.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "support/nested_value.hpp"
#include "support/scratch_directory.hpp"
#include "zorv/compare/run_comparison.hpp"
#include "zorv/executor/run_wiring.hpp"
#include "zorv/results/results_spool.hpp"
#include "zorv/results/spooled_results.hpp"
#include "zorv/support/run_fixtures.hpp"

namespace velk::zorv {
namespace {

using testing::attestation;
using testing::card;
using testing::eval_spec;
using velk::testing::ScratchDirectory;

// a passes or fails with a message; b depends on a; c runs only where the
// record's flag is set and d depends on c (skips of both kinds); e checks
// each item of a list; f reads an agent field.
std::string chain_spec(std::string_view extra) {
  return std::string(R"({"tasks":{
  "a":{"kind":"assertion","id":"a","context_path":"$.x","operator":"greater_than","expected":1},
  "b":{"kind":"assertion","id":"b","context_path":"$.task.a.actual","operator":"equals","expected":2,
       "depends_on":["a"]},
  "c":{"kind":"assertion","id":"c","context_path":"$.x","operator":"is_positive","expected":null,
       "condition":{"path":"$.flag","operator":"is_truthy","expected":null}},
  "d":{"kind":"agent_assertion","id":"d","workflow_field_path":"$.x","operator":"is_number","expected":null,
       "depends_on":["c"]},
  "e":{"kind":"assertion","id":"e","item_context_path":"$.items","operator":"is_string","expected":null},
  "f":{"kind":"assertion","id":"f","context_path":"$.note","operator":{"kind":"has_max_length","max":8},
       "expected":null}})") +
         std::string(extra) + "}";
}

std::vector<EvalRecordObservation> records(std::size_t count) {
  std::vector<EvalRecordObservation> list;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string context = "{\"x\":" + std::to_string(i % 4) + ",\"flag\":" + (i % 3 == 0 ? "true" : "false") +
                                ",\"items\":[\"p\"," + (i % 5 == 0 ? "7" : "\"q\"") + "],\"note\":\"line\\n" +
                                std::string(i % 11, 'n') + "\\\"\"}";
    list.push_back(record::read_from_text<EvalRecordObservation>(
        R"({"record_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","created_at":"2026-03-01T09:15:02Z","context":)" +
        context + "}"));
  }
  return list;
}

const spec::CardRef kSubject = card("risk/Model/churn@1.2.0");
const RunIdentity kIdentity{"run-1", card("risk/Verifier/checks@1.0.0"), {}, {}};

EvalExecutor executor_for(std::string_view extra) {
  return build_eval_executor(std::make_shared<const spec::EvalSpec>(eval_spec(chain_spec(extra))), nullptr);
}

// The outline of whole results: every task list emptied.
EvalResults outline_of(EvalResults results) {
  for (auto& [id, scenario] : results.scenarios) {
    for (auto& [key, tasks] : scenario.mechanic_results) {
      for (auto& [task, list] : tasks) list.clear();
    }
  }
  for (auto& [key, subject] : results.subjects) {
    for (auto& [task, list] : subject.task_results) list.clear();
  }
  return results;
}

std::string spooled_text(const EvalResults& outline, const ResultsSpool& spool) {
  std::string text;
  write_spooled_results_json(outline, spool, [&](std::string_view piece) { text += piece; });
  return text;
}

// The times of a run, which differ from one run to the next, set to zero.
void zero_times(EvalResults& results) {
  for (auto& [id, scenario] : results.scenarios) {
    scenario.started_at = {};
    scenario.duration_ms = 0;
    for (auto& [key, tasks] : scenario.mechanic_results) {
      for (auto& [task, list] : tasks) {
        for (AssertionResult& result : list) result.started_at = {}, result.duration_ms = 0;
      }
    }
  }
  for (auto& [key, subject] : results.subjects) {
    for (auto& [task, list] : subject.task_results) {
      for (AssertionResult& result : list) result.started_at = {}, result.duration_ms = 0;
    }
  }
}

struct RunCase {
  std::string_view name;
  std::string_view extra;  // members of the spec after its tasks
  std::size_t records;
};

// 700 records put more than one block of each task's text in the file.
const RunCase kRuns[] = {
    {"no records", "", 0},
    {"one record, gate", R"(,"pass_gate":{"kind":"all_pass"})", 1},
    {"hashed values, gate", R"(,"context_capture":"hash","pass_gate":{"kind":"per_judge_pass_rate","threshold":0.5})",
     40},
    {"redacted values", R"(,"context_capture":"redact")", 40},
    {"many blocks", R"(,"pass_gate":{"kind":"overall_pass_rate","threshold":0.75})", 700},
};

TEST(SpooledResults, WriteTheBytesOfTheWholeResults) {
  for (const RunCase& run : kRuns) {
    SCOPED_TRACE(run.name);
    const EvalExecutor executor = executor_for(run.extra);
    const std::vector<EvalRecordObservation> list = records(run.records);
    const EvalResults whole =
        runtime::block_on(runtime::shared_runtime(), execute_eval_run(executor, list, kIdentity, kSubject));
    const ScratchDirectory scratch;
    // The whole run's lists through a spool, task after task.
    ResultsSpool spool(scratch.path());
    for (const auto& [key, subject] : whole.subjects) {
      for (const auto& [task, results] : subject.task_results) {
        for (const AssertionResult& result : results) spool.add(result);
      }
    }
    EXPECT_EQ(spooled_text(outline_of(whole), spool), write_eval_results_json(whole));

    // A spooled run holds the same results, times apart, and the same
    // summary.
    ResultsSpool run_spool(scratch.path());
    const ResultsOutline outline = runtime::block_on(
        runtime::shared_runtime(), execute_spooled_eval_run(executor, list, kIdentity, kSubject, run_spool));
    EvalResults read_back = read_eval_results_json(spooled_text(outline.results, run_spool));
    EvalResults expected = whole;
    zero_times(read_back);
    zero_times(expected);
    EXPECT_EQ(write_eval_results_json(read_back), write_eval_results_json(expected));
    EXPECT_EQ(outline.results.metrics.pass_rate, whole.metrics.pass_rate);
    EXPECT_EQ(outline.results.scenarios.at("records").scenario_passed, whole.scenarios.at("records").scenario_passed);
    // Compared with a baseline, the outline stands for the whole results.
    RunComparison from_outline = compare_runs(whole, outline);
    RunComparison from_whole = compare_runs(whole, whole);
    from_outline.created_at = from_whole.created_at = {};
    EXPECT_EQ(write_run_comparison_json(from_outline), write_run_comparison_json(from_whole));
  }
}

TEST(SpooledResults, ARefusedValueIsReportedInDocumentOrderAndCounted) {
  const ScratchDirectory scratch;
  ResultsSpool spool(scratch.path());
  const Json too_deep = velk::testing::nested_arrays(200);
  spool.add(attestation("b", true, too_deep));
  spool.add(attestation("a", true));
  spool.add(attestation("a", false, too_deep));
  spool.add(attestation("a", true));
  std::string expected;
  try {
    write_assertion_result_json(attestation("a", false, too_deep));
  } catch (const Failure& refused) {
    expected = refused.what();
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(spool.refusal(), expected);
  const TaskCountsMap counts = spool.counts();
  EXPECT_EQ(counts.at(TaskId("a")), (ResultCounts{3, 2}));
  EXPECT_EQ(counts.at(TaskId("b")), (ResultCounts{1, 1}));
}

TEST(SpooledResults, TheSpoolFileGoesWithTheSpool) {
  const ScratchDirectory scratch;
  {
    ResultsSpool spool(scratch.path());
    for (int i = 0; i < 500; ++i) spool.add(attestation("a", true));
    EXPECT_FALSE(std::filesystem::is_empty(scratch.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
}  // namespace velk::zorv
