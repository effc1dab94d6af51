#include "cli/eval_run_command.hpp"

#include <cstdio>

#include "base/id/uuid.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/eval_card_loading.hpp"
#include "cli/eval_records_file.hpp"
#include "cli/eval_results_files.hpp"
#include "cli/eval_summary.hpp"
#include "zorv/executor/run_wiring.hpp"

namespace velk::cli {

namespace {

constexpr std::uint8_t kGateFailedStatus = 2;

void print_to_standard_output(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw CliError(CliErrorKind::Output, {"standard output could not be written"});
  }
}

}  // namespace

runtime::Task<std::uint8_t> run_eval_command(EvalRunArgs args) {
  LoadedEvalCard loaded = load_eval_verifier_card(args.eval);
  const std::vector<zorv::EvalRecordObservation> records = read_eval_records(args.records);
  std::shared_ptr<const zorv::JudgeInvoker> judge = print_judge_mock_notice(*loaded.eval, args.judge_mock);
  zorv::EvalExecutor executor;
  try {
    executor = zorv::build_eval_executor(loaded.eval, std::move(judge));
  } catch (const zorv::EvalRunError& error) {
    throw CliError(CliErrorKind::Orchestrator, {error.what()});
  }
  const time::UtcInstant started_at = time::UtcInstant::now();
  zorv::RunIdentity identity{id::Uuid::new_v7().hyphenated(), loaded.eval_ref, started_at, started_at};
  // The assertion results go to the spool as they are scored; only the
  // outline and the counts stay in memory until results.json is written.
  const std::unique_ptr<zorv::ResultsSpool> spool = open_results_spool(args.out, identity.run_id);
  zorv::ResultsOutline outline;
  try {
    const std::optional<spec::CardRef> subject = args.subject;
    outline = co_await zorv::execute_spooled_eval_run(executor, records, identity, subject, *spool);
  } catch (const zorv::EvalRunError& error) {
    throw CliError(CliErrorKind::Orchestrator, {error.what()});
  }
  zorv::EvalResults& results = outline.results;
  results.identity.ended_at = time::UtcInstant::now();
  const std::optional<zorv::RunComparison> comparison = read_eval_results_file(args.baseline, outline);
  const std::filesystem::path directory = write_eval_results_files(args.out, outline, *spool, comparison);
  print_to_standard_output(eval_summary_text(results, comparison, directory));
  const bool gate_failed = results.pass_gate_verdict && !results.pass_gate_verdict->passed;
  co_return args.fail_on_gate&& gate_failed ? kGateFailedStatus : 0;
}

}  // namespace velk::cli
