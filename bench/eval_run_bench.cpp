// The engine's own cost of an eval run over records held in memory: ten
// assertion tasks per record, on a runtime of one worker (one core), from
// the first stage to the scored results; no file is read or written. The
// counter ns_per_task is the time of a run over its task evaluations.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/record/record.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"
#include "eval_bench_records.hpp"
#include "spec/identity/card_ref.hpp"
#include "zorv/executor/run_wiring.hpp"

namespace velk::bench {
namespace {

std::vector<zorv::EvalRecordObservation> records(std::size_t count) {
  std::vector<zorv::EvalRecordObservation> list;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(record::read_from_text<zorv::EvalRecordObservation>(eval_record_line(i)));
  }
  return list;
}

void BM_EvalRun(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<zorv::EvalRecordObservation> list = records(count);
  const zorv::EvalExecutor executor =
      zorv::build_eval_executor(std::make_shared<const spec::EvalSpec>(ten_assertion_eval()), nullptr);
  const spec::CardRef subject = spec::parse_card_ref("bench/Model/scorer@1.0.0");
  const zorv::RunIdentity identity{"bench", spec::parse_card_ref("bench/Verifier/checks@1.0.0"), {}, {}};
  runtime::Runtime one_core(1);
  for (auto _ : state) {
    zorv::EvalResults results = runtime::block_on(one_core, zorv::execute_eval_run(executor, list, identity, subject));
    benchmark::DoNotOptimize(results);
  }
  const double evaluations = static_cast<double>(count * kEvalBenchTasks);
  state.counters["ns_per_task"] = benchmark::Counter(
      evaluations * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EvalRun)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velk::bench
