// `velk eval run` as a process: the example of the repository and small
// cards and records written here, with the exit statuses, the summary on
// standard output, the notice and errors on standard error, and the files
// left in the output directory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

extern char** environ;

namespace velk::cli {
namespace {

using velk::testing::ScratchDirectory;

struct EvalRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One run of the command in `directory`, VELK_EVAL_OUT unset, started
// through `launcher` when one is given.
EvalRun run_velk(const std::vector<std::string>& args, const std::filesystem::path& directory,
                 const std::vector<std::string>& launcher = {}) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).rfind("VELK_EVAL_OUT=", 0) != 0) environment.emplace_back(*entry);
  }
  std::vector<char*> env_pointers;
  for (std::string& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> command = launcher;
  command.emplace_back(VELK_COMMAND_PATH);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string out_path = (directory / ".stdout").string();
  const std::string err_path = (directory / ".stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  EvalRun run;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = file_text(out_path);
  run.err = file_text(err_path);
  return run;
}

std::string example(std::string_view relative) {
  return (std::filesystem::path(VELK_EXAMPLES_DIR) / relative).string();
}

TEST(EvalRunProcess, TheExampleRunsAndComparesWithItsBaseline) {
  const ScratchDirectory scratch;
  const EvalRun run = run_velk({"eval", "run", "--eval", example("eval/offer-eval.yml"), "--records",
                                example("eval/offer-records.jsonl"), "--subject", "churn/Agent/retention-agent@1.0.0",
                                "--baseline", example("eval/baseline/results.json"), "--out", "out"},
                               scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("EvalRun ", 0), 0U) << run.out;
  EXPECT_NE(run.out.find(" | eval_ref=verifier::offer-eval | started "), std::string::npos);
  EXPECT_NE(run.out.find("\noverall: 325 / 341 tasks passed (0.9531); 0 / 1 scenarios passed (0.0000)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\npass_gate: PASS - overall pass rate 0.9531 >= threshold 0.9000\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nagent::churn::retention-agent::1.0.0             |     0.9531 | 325 / 341\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("\ncomparison: 1 subject delta(s), 1 scenario delta(s)\nresults: out/results.json\n"),
            std::string::npos);
  const std::string results = file_text(scratch.path() / "out" / "results.json");
  EXPECT_EQ(results.rfind("{\n  \"identity\": {", 0), 0U);
  EXPECT_EQ(results.back(), '}');
  const std::string comparison = file_text(scratch.path() / "out" / "comparison.json");
  EXPECT_NE(comparison.find("\"regressed_subjects\": []"), std::string::npos);
  // The files are replaced, not rewritten in place: a link to the earlier
  // results keeps their text.
  std::filesystem::create_hard_link(scratch.path() / "out" / "results.json", scratch.path() / "earlier.json");
  const EvalRun again =
      run_velk({"eval", "run", "--eval", example("eval/offer-eval.yml"), "--records",
                example("eval/offer-records.jsonl"), "--subject", "churn/Agent/retention-agent@1.0.0", "--out", "out"},
               scratch.path());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(file_text(scratch.path() / "earlier.json"), results);
  EXPECT_NE(file_text(scratch.path() / "out" / "results.json"), results);
  // No temporary sibling is left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path() / "out")) ++files;
  EXPECT_EQ(files, 2U);
}

constexpr std::string_view kGateCard = R"({"apiVersion":"velk/v1","kind":"Verifier",
  "metadata":{"name":"gate-check","version":"1.0.0","space":"qa-team"},
  "spec":{"implementation":{"kind":"eval","spec":{"pass_gate":{"kind":"all_pass"},"tasks":{
    "positive":{"kind":"assertion","id":"positive","context_path":"$.n","operator":"is_positive","expected":null}}}}}})";

constexpr std::string_view kTwoRecords =
    "{\"record_id\":\"67e55044-10b1-426f-9247-bb680e5fe0c8\",\"created_at\":\"2026-03-01T09:15:02Z\","
    "\"context\":{\"n\":3}}\n\n"
    "{\"record_id\":\"67e55044-10b1-426f-9247-bb680e5fe0c9\",\"created_at\":\"2026-03-01T09:15:03Z\","
    "\"context\":{\"n\":-1}}\r\n";

TEST(EvalRunProcess, AFailedGateExitsTwoOnlyWhenAskedTo) {
  const ScratchDirectory scratch;
  write_file(scratch.path() / "card.json", std::string(kGateCard));
  write_file(scratch.path() / "records.jsonl", std::string(kTwoRecords));
  const std::vector<std::string> base = {"eval",      "run",           "--eval",    "card.json",
                                         "--records", "records.jsonl", "--subject", "qa-team/Model/scorer@2.0.0"};
  std::vector<std::string> plain = base;
  plain.insert(plain.end(), {"--out", "plain"});
  const EvalRun without_flag = run_velk(plain, scratch.path());
  EXPECT_EQ(without_flag.status, 0) << without_flag.err;
  EXPECT_NE(without_flag.out.find("\npass_gate: FAIL - 1 / 2 tasks passed\n"), std::string::npos) << without_flag.out;
  std::vector<std::string> gated = base;
  gated.insert(gated.end(), {"--out", "gated", "--fail-on-gate"});
  const EvalRun with_flag = run_velk(gated, scratch.path());
  EXPECT_EQ(with_flag.status, 2) << with_flag.err;
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "gated" / "results.json"));
  // Without --out the run writes under .velk/eval/<run id>.
  const EvalRun defaulted = run_velk(base, scratch.path());
  EXPECT_EQ(defaulted.status, 0);
  const std::size_t at = defaulted.out.find("results: .velk/eval/");
  ASSERT_NE(at, std::string::npos) << defaulted.out;
  const std::string shown = defaulted.out.substr(at + 9, defaulted.out.find('\n', at) - at - 9);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / shown)) << shown;
}

TEST(EvalRunProcess, FailuresReportTheirCodeAndWriteNothing) {
  const ScratchDirectory scratch;
  write_file(scratch.path() / "card.json", std::string(kGateCard));
  write_file(scratch.path() / "records.jsonl", std::string(kTwoRecords));
  write_file(scratch.path() / "bad.jsonl", std::string(kTwoRecords) + "\n{\"record_id\":1}\n");
  write_file(scratch.path() / "judged.json",
             R"({"apiVersion":"velk/v1","kind":"Verifier","metadata":{"name":"judged","version":"1.0.0",
  "space":"qa-team"},"spec":{"implementation":{"kind":"eval","spec":{"tasks":{
    "judge":{"kind":"llm_judge","id":"judge","judge_ref":{"kind":"Agent","name":"critic","version":"1.0.0"},
      "operator":"is_object","expected":null},
    "judge2":{"kind":"llm_judge","id":"judge2","judge_ref":{"kind":"Agent","name":"critic","version":"1.0.0"},
      "operator":"is_object","expected":null}}}}}})");
  write_file(scratch.path() / "unresolved.json",
             R"({"apiVersion":"velk/v1","kind":"Verifier","metadata":{"name":"unresolved","version":"1.0.0",
  "space":"qa-team"},"spec":{"implementation":{"kind":"eval","spec":{"tasks":{
    "missing":{"kind":"assertion","id":"missing","context_path":"$.nothing","operator":"is_null","expected":null}}}}}})");
  const auto eval_run = [&](std::string card, std::string records, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"eval",      "run",
                                     "--eval",    std::move(card),
                                     "--records", std::move(records),
                                     "--subject", "qa-team/Model/scorer@2.0.0",
                                     "--out",     "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_velk(args, scratch.path());
  };
  const EvalRun bad_line = eval_run("card.json", "bad.jsonl");
  EXPECT_EQ(bad_line.status, 64);
  EXPECT_NE(bad_line.err.find("\"code\":\"VELK_CLI_400_RECORDS_PARSE\""), std::string::npos) << bad_line.err;
  EXPECT_NE(bad_line.err.find("error: records JSONL parse failed for bad.jsonl: line 5: "), std::string::npos)
      << bad_line.err;
  const EvalRun no_mock = eval_run("judged.json", "records.jsonl");
  EXPECT_EQ(no_mock.status, 64);
  EXPECT_NE(no_mock.err.find("error: LLM judge tasks require --judge-mock"), std::string::npos) << no_mock.err;
  const EvalRun no_card = eval_run("prod/Verifier/checks@1.0.0", "records.jsonl");
  EXPECT_NE(no_card.err.find("registry-resolved eval refs are not supported yet; pass a card file path"),
            std::string::npos);
  const EvalRun run_failure = eval_run("unresolved.json", "records.jsonl");
  EXPECT_EQ(run_failure.status, 1);
  EXPECT_NE(run_failure.err.find("\"code\":\"VELK_CLI_500_ORCHESTRATOR\""), std::string::npos) << run_failure.err;
  const EvalRun bad_baseline = eval_run("card.json", "records.jsonl", {"--baseline", "card.json"});
  EXPECT_EQ(bad_baseline.status, 1);
  EXPECT_NE(bad_baseline.err.find("error: eval engine failed: failed to deserialize eval results: missing field "),
            std::string::npos)
      << bad_baseline.err;
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "out"));

  const EvalRun mocked = eval_run("judged.json", "records.jsonl", {"--judge-mock"});
  EXPECT_EQ(mocked.status, 0) << mocked.err;
  EXPECT_EQ(mocked.err,
            "[judge-mock] LlmJudge tasks will return {\"passed\": true}; enable a provider for real verdicts.\n");
  // The notice on standard error is the only word on scripted verdicts.
  EXPECT_NE(mocked.out.find("\npass_gate: (none)\n\nsubject_key "), std::string::npos) << mocked.out;
  EXPECT_NE(mocked.out.find("overall: 4 / 4 tasks passed"), std::string::npos);
}

// The entries of a directory whose names start with ".tmp".
std::vector<std::string> temporary_files(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(directory)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".tmp", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(EvalRunProcess, AFailedWriteOrRunLeavesNeitherResultsNorTemporaryFiles) {
  const ScratchDirectory scratch;
  std::string many;
  const std::string lines = file_text(example("eval/offer-records.jsonl"));
  for (int i = 0; i < 20; ++i) many += lines;
  write_file(scratch.path() / "many.jsonl", many);
  std::string failing = lines;
  failing +=
      "{\"record_id\":\"67e55044-10b1-426f-9247-bb680e5fe0c8\",\"created_at\":\"2026-03-01T09:15:02Z\","
      "\"context\":{}}\n";
  write_file(scratch.path() / "failing.jsonl", failing);
  // Files of at most 64 blocks of 512 bytes: results.json cannot be
  // written, and with many records neither can the results on their way
  // to it (a task's text goes to the file in blocks of 64 KiB).
  const std::vector<std::string> small_files = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 64; exec \"$@\"", "sh"};
  struct Case {
    std::string_view name;
    std::string records;
    std::string out;
    std::vector<std::string> launcher;
    int status;
    std::string_view error;
  };
  const Case cases[] = {
      {"results.json too large", example("eval/offer-records.jsonl"), "out", small_files, 1,
       "error: eval engine failed: eval results IO failed at out/results.json: File too large"},
      {"spooled results too large", "many.jsonl", "out", small_files, 1,
       "error: eval engine failed: eval results IO failed at out/results.json: File too large"},
      {"an existing directory", "many.jsonl", "existing", small_files, 1,
       "error: eval engine failed: eval results IO failed at existing/results.json: File too large"},
      {"a record failing after others were scored",
       "failing.jsonl",
       "out",
       {},
       1,
       "error: eval orchestrator failed: engine scoring failed: task TaskId(\"at_risk_discount\"): condition path"},
  };
  std::filesystem::create_directory(scratch.path() / "existing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EvalRun run = run_velk({"eval", "run", "--eval", example("eval/offer-eval.yml"), "--records", c.records,
                                  "--subject", "churn/Agent/retention-agent@1.0.0", "--out", c.out},
                                 scratch.path(), c.launcher);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / c.out / "results.json"));
    EXPECT_EQ(temporary_files(scratch.path()), std::vector<std::string>{});
    EXPECT_EQ(temporary_files(scratch.path() / c.out), std::vector<std::string>{});
  }
  // Only a run that failed writing made its directory.
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "out"));
}

// A records line whose context holds "v", an array nested `arrays` deep: the
// line itself nests two levels more.
std::string deep_record(int arrays) {
  return "{\"record_id\":\"67e55044-10b1-426f-9247-bb680e5fe0c8\",\"created_at\":\"2026-03-01T09:15:02Z\","
         "\"context\":{\"v\":" +
         std::string(arrays, '[') + std::string(arrays, ']') + "}}\n";
}

TEST(EvalRunProcess, ValuesAsDeepAsTheRecordsAllowAreWrittenAndDeeperOnesRefused) {
  const ScratchDirectory scratch;
  write_file(scratch.path() / "card.json",
             R"({"apiVersion":"velk/v1","kind":"Verifier","metadata":{"name":"deep","version":"1.0.0",
  "space":"qa-team"},"spec":{"implementation":{"kind":"eval","spec":{"tasks":{
    "deep":{"kind":"assertion","id":"deep","context_path":"$.v","operator":"is_not_null","expected":null}}}}}})");
  // A line nests at most 127 levels: the record, its context and 125 arrays.
  write_file(scratch.path() / "deepest.jsonl", deep_record(125));
  write_file(scratch.path() / "too-deep.jsonl", deep_record(126));
  const auto eval_run = [&](std::string records, std::string out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"eval",      "run",
                                     "--eval",    "card.json",
                                     "--records", std::move(records),
                                     "--subject", "qa-team/Model/scorer@2.0.0",
                                     "--out",     std::move(out)};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_velk(args, scratch.path());
  };
  const EvalRun deepest = eval_run("deepest.jsonl", "deepest");
  ASSERT_EQ(deepest.status, 0) << deepest.err;
  EXPECT_NE(deepest.out.find("overall: 1 / 1 tasks passed"), std::string::npos) << deepest.out;
  // The value is written whole as the result's actual value.
  std::string results = file_text(scratch.path() / "deepest" / "results.json");
  std::erase_if(results, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_NE(results.find("\"actual\":" + std::string(125, '[') + std::string(125, ']') + ","), std::string::npos);

  const EvalRun too_deep = eval_run("too-deep.jsonl", "too-deep");
  EXPECT_EQ(too_deep.status, 64);
  EXPECT_NE(too_deep.err.find("error: records JSONL parse failed for too-deep.jsonl: line 1: recursion limit exceeded"),
            std::string::npos)
      << too_deep.err;
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "too-deep"));

  // Those results nest past what the results reader accepts: as a baseline
  // they are a coded failure, and nothing is written.
  const EvalRun compared = eval_run("deepest.jsonl", "compared", {"--baseline", "deepest/results.json"});
  EXPECT_EQ(compared.status, 1);
  EXPECT_NE(compared.err.find("\"code\":\"VELK_CLI_500_EVAL_ENGINE\""), std::string::npos) << compared.err;
  EXPECT_NE(
      compared.err.find("error: eval engine failed: failed to deserialize eval results: recursion limit exceeded"),
      std::string::npos)
      << compared.err;
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "compared"));
}

}  // namespace
}  // namespace velk::cli
