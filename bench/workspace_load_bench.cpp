// Loading a workspace of 10,000 card files, as `velk plan` does, against a
// bare libyaml parse of the same files. Both use the loader's pool: as many
// threads as cores the process may run on. The loader's time includes the
// release of the workspace it gives, as the command pays it; libyaml's
// includes reading each file and releasing each event as it comes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "libyaml_events.hpp"
#include "load_bench_tree.hpp"
#include "loader/parallel_work.hpp"
#include "loader/workspace_loader.hpp"

namespace velk::bench {
namespace {

const LoadBenchTree& load_bench_tree() {
  static const LoadBenchTree tree;
  return tree;
}

// Loads the workspace and releases it.
void load_with_velk(const LoadBenchTree& tree) {
  std::optional<loader::CardWorkspace> loaded = loader::load_card_workspace(tree.root);
  if (loaded->entries.size() != tree.files.size()) throw std::runtime_error("cards lost");
  benchmark::DoNotOptimize(loaded->entries.data());
  loaded.reset();
}

// Reads and parses every file on the loader's pool.
void parse_with_libyaml(const LoadBenchTree& tree) {
  std::atomic<std::size_t> events{0};
  loader::run_indexed(tree.files.size(), 0, [&](std::size_t i) {
    events.fetch_add(libyaml_events_of(tree.files[i]), std::memory_order_relaxed);
  });
  benchmark::DoNotOptimize(events.load());
}

double load_seconds_of(const auto& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both in turn on each iteration; the iteration time is the loader's, the
// counter the loader's time over libyaml's (at most 1.5 is the aim).
void BM_WorkspaceLoadOverLibyaml(benchmark::State& state) {
  const LoadBenchTree& tree = load_bench_tree();
  double velk_seconds = 0;
  double libyaml_seconds = 0;
  for (auto _ : state) {
    const double ours = load_seconds_of([&] { load_with_velk(tree); });
    velk_seconds += ours;
    libyaml_seconds += load_seconds_of([&] { parse_with_libyaml(tree); });
    state.SetIterationTime(ours);
  }
  state.counters["velk_over_libyaml"] = velk_seconds / libyaml_seconds;
  state.counters["libyaml_ms"] = 1000 * libyaml_seconds / static_cast<double>(state.iterations());
  state.counters["card_files"] = static_cast<double>(tree.files.size());
  state.counters["threads"] = static_cast<double>(loader::pool_thread_count(0));
}

BENCHMARK(BM_WorkspaceLoadOverLibyaml)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace
}  // namespace velk::bench
