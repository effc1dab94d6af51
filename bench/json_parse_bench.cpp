// Reading one card-like JSON document of about 1 MB: our text reader against
// nlohmann::json::parse and the simdjson DOM parser on the same bytes.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/json/json_reader.hpp"
#include "card_document.hpp"

namespace velk::bench {
namespace {

const std::string& document() {
  static const std::string text = card_document_json(1 << 20);
  return text;
}

void read_with_velk(const std::string& text) {
  Json value = json::parse_json_text(text);
  benchmark::DoNotOptimize(value);
}

void read_with_nlohmann(const std::string& text) {
  nlohmann::json value = nlohmann::json::parse(text);
  benchmark::DoNotOptimize(value);
}

// The parser keeps its buffers between documents, as simdjson is meant to be
// used; the padded copy of the text is made once.
void read_with_simdjson(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) throw std::runtime_error("simdjson failed");
  benchmark::DoNotOptimize(root);
}

void BM_VelkRead(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) read_with_velk(text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) read_with_nlohmann(text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_SimdjsonDomParse(benchmark::State& state) {
  const std::string& text = document();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  for (auto _ : state) read_with_simdjson(parser, padded);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

double seconds_of(const auto& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three readers in turn on each iteration, so that the ratios compare
// runs made under the same conditions. The iteration time is ours; the
// counters are peer time divided by our time (above 1: we are faster).
void BM_VelkRatioToPeers(benchmark::State& state) {
  const std::string& text = document();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  double velk_seconds = 0;
  double nlohmann_seconds = 0;
  double simdjson_seconds = 0;
  for (auto _ : state) {
    const double ours = seconds_of([&] { read_with_velk(text); });
    velk_seconds += ours;
    nlohmann_seconds += seconds_of([&] { read_with_nlohmann(text); });
    simdjson_seconds += seconds_of([&] { read_with_simdjson(parser, padded); });
    state.SetIterationTime(ours);
  }
  state.counters["nlohmann_over_velk"] = nlohmann_seconds / velk_seconds;
  state.counters["simdjson_over_velk"] = simdjson_seconds / velk_seconds;
  state.counters["document_bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_VelkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelkRatioToPeers)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
}  // namespace velk::bench
