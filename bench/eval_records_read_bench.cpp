// Reading a records file of about 100 MB as `velk eval run` does (every line
// read into an observation record) against simdjson's DOM parser over the
// same lines, read from the same file.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/fs/read_file.hpp"
#include "cli/eval_records_file.hpp"
#include "eval_bench_records.hpp"

namespace velk::bench {
namespace {

constexpr std::size_t kFileBytes = 100u << 20;

const std::filesystem::path& records_file() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "velk-eval-bench-records.jsonl";
    if (!std::filesystem::exists(file) || std::filesystem::file_size(file) < kFileBytes) {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      std::size_t written = 0;
      for (std::size_t i = 0; written < kFileBytes; ++i) {
        const std::string line = eval_record_line(i) + "\n";
        out << line;
        written += line.size();
      }
    }
    return file;
  }();
  return path;
}

void BM_ReadEvalRecords(benchmark::State& state) {
  const std::filesystem::path& file = records_file();
  for (auto _ : state) {
    auto records = cli::read_eval_records(file);
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
}

// The file read whole, each line parsed by one reused parser.
void BM_SimdjsonLines(benchmark::State& state) {
  const std::filesystem::path& file = records_file();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    const std::string text = fs::read_file(file);
    std::size_t start = 0;
    std::size_t parsed = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      simdjson::dom::element root;
      if (end > start && parser.parse(text.data() + start, end - start).get(root) == simdjson::SUCCESS) ++parsed;
      start = end + 1;
    }
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
}

BENCHMARK(BM_ReadEvalRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimdjsonLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velk::bench
