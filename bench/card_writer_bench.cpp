// Writing 10,000 cards of mixed kinds through the one envelope writer: as
// YAML documents against PyYAML's safe_dump of the same values, and as
// compact JSON text against nlohmann::ordered_json::dump and Python's orjson
// dumps of the same values.
// The ratios give the peer's time over ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cards/envelope_writer.hpp"
#include "spec/card/card_spec.hpp"

namespace velk::bench {
namespace {

constexpr std::size_t kCards = 10000;

spec::CardSpec spec_for(std::size_t i) {
  const std::string n = std::to_string(i);
  const std::string ref = R"({"kind": "Data", "name": "rows-)" + n + R"(", "version": "1.)" + n + R"(.0"})";
  switch (i % 7) {
    case 0:
      return spec::deserialize_card_spec(spec::CardKind::Experiment, Json::parse(R"({
          "experiment_type": "ab", "description": "Run )" + n + R"( of the churn study\nsecond line",
          "target_refs": [)" + ref + R"(, "../models/m)" + n + R"(/card.yaml"],
          "default_parameters": {"lr": {"type": "float", "value": 0.001}, "epochs": {"type": "int", "value": )" +
                                                                                 n +
                                                                                 R"(},
                                 "opt": {"type": "str", "value": "adam"},
                                 "grid": {"type": "json", "value": {"depth": [3, 5, 8], "shrink": true}}},
          "run_refs": [{"uid": "run-)" + n + R"(", "kind": {"type": "training"}, "labels": {"team": "ml"}}],
          "summary_metrics": [{"name": "auc", "value": 0.8125, "step": 10, "timestamp": "2025-01-02T03:04:05.5Z",
                               "is_eval": true},
                              {"name": "loss", "value": 0.25, "step": 10, "is_eval": false}],
          "details": {"owner": {"type": "str", "value": "team-)" + n + R"("}}})"));
    case 1:
      return spec::deserialize_card_spec(spec::CardKind::Policy, Json::parse(R"({
          "description": "Limits for )" + n + R"(", "enforcement": "hard",
          "rules": [{"name": "cost", "expression": "usage.cost > 100", "action": "deny"},
                    {"name": "pii", "expression": "input.has_pii", "action": "redact",
                     "metadata": {"level": {"type": "number", "value": 2}}}]})"));
    case 2:
      return spec::deserialize_card_spec(spec::CardKind::Mcp, Json::parse(R"({
          "description": "Tools", "server_name": "tools-)" + n + R"(", "transport": "stdio",
          "tool_refs": [)" + ref + R"(], "scopes": ["read", "write", "admin"]})"));
    case 3:
      return spec::deserialize_card_spec(spec::CardKind::Audit, Json::parse(R"({
          "description": "Quarterly review", "subject_refs": [)" + ref + R"(], "policy_refs": ["policies/p.yaml"],
          "evidence_refs": [{"sibling": )" + ref + R"(}],
          "details": {"quarter": {"type": "str", "value": "Q)" + std::to_string(i % 4 + 1) +
                                                                            R"("}}})"));
    case 4:
      return spec::deserialize_card_spec(spec::CardKind::Artifact, Json::parse(R"({
          "artifact_kind": "weights", "artifact_uris": ["s3://bucket/)" + n + R"(/model.safetensors"],
          "content_type": "application/octet-stream", "size_bytes": )" + std::to_string(1000000 + i) +
                                                                               R"(,
          "integrity": "sha256:0123abcd", "schema_ref": )" + ref + R"(,
          "framework_adapter": {"name": "torch", "version": "2.1"}})"));
    case 5:
      return spec::deserialize_card_spec(spec::CardKind::Data, Json::parse(R"({
          "interface": {"kind": "Parquet", "meta": {"compression": "Zstd", "row_group_size": 1024}},
          "schema": {"columns": [{"name": "id", "dtype": "int64", "nullable": false},
                                 {"name": "score", "dtype": "float64", "nullable": true}]},
          "target_columns": ["score"],
          "stats": {"row_count": )" + n + R"(, "col_count": 2, "byte_count": 4096, "sha256": "ab"}})"));
    default:
      return spec::deserialize_card_spec(spec::CardKind::Model, Json::parse(R"({
          "interface": {"kind": "Sklearn", "meta": {"framework_version": "1.5.0"}},
          "task_type": "BinaryClassification",
          "signature": {"inputs": [{"name": "x", "dtype": "float64", "nullable": false}],
                        "outputs": [{"name": "y", "dtype": "int64", "nullable": false}]},
          "card_refs": [)" + ref + R"(]})"));
  }
}

const std::vector<cards::Card>& mixed_cards() {
  static const std::vector<cards::Card> cards = [] {
    constexpr spec::CardKind kKinds[] = {spec::CardKind::Experiment, spec::CardKind::Policy,   spec::CardKind::Mcp,
                                         spec::CardKind::Audit,      spec::CardKind::Artifact, spec::CardKind::Data,
                                         spec::CardKind::Model};
    std::vector<cards::Card> out;
    for (std::size_t i = 0; i < kCards; ++i) {
      cards::Card card;
      card.kind = kKinds[i % 7];
      card.metadata.name = spec::CardName::parse("card-" + std::to_string(i));
      card.metadata.version = cards::VersionPin{cards::VersionPin::Kind::Pin, "1." + std::to_string(i % 11) + ".0"};
      card.metadata.space = spec::SpaceName::parse("acme");
      card.metadata.labels = {{"team", "ml"}, {"tier", i % 2 == 0 ? "gold" : "true"}};
      card.spec = spec_for(i);
      card.relationships.outbound = {"acme/Data/rows-" + std::to_string(i) + "@1.0.0"};
      if (i % 3 == 0) card.status = cards::Status{"ready", std::nullopt, time::UtcInstant{1714564800, 0}, {}};
      out.push_back(std::move(card));
    }
    return out;
  }();
  return cards;
}

double card_writer_seconds(const auto& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void write_all_yaml() {
  for (const cards::Card& card : mixed_cards()) {
    auto text = cards::write_card_yaml(card);
    benchmark::DoNotOptimize(text);
  }
}

void write_all_json() {
  for (const cards::Card& card : mixed_cards()) {
    auto text = cards::write_card_envelope_json(card);
    benchmark::DoNotOptimize(text);
  }
}

// The best of three rounds of yaml.safe_dump over the same values (the JSON
// value of each card), in seconds.
constexpr const char* kPyYamlDump = R"(import json, sys, time, yaml
documents = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
best = None
for _ in range(3):
    start = time.perf_counter()
    for document in documents:
        yaml.safe_dump(document, sort_keys=False, allow_unicode=True)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(best)
)";

// The best of five rounds of orjson.dumps over the same values as Python
// dicts, in seconds.
constexpr const char* kOrjsonDump = R"(import json, sys, time, orjson
documents = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
best = None
for _ in range(5):
    start = time.perf_counter()
    for document in documents:
        orjson.dumps(document)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(best)
)";

// Runs `script` with python3 (the first on PATH) over the JSON value of each
// card, one a line, and gives the seconds it prints; negative when Python or
// the module the script imports is not available.
double python_seconds(const char* script) {
  const std::string values_path = "/tmp/velk-bench-cards.jsonl";
  const std::string script_path = "/tmp/velk-bench-card-writer.py";
  {
    std::ofstream values(values_path);
    for (const cards::Card& card : mixed_cards()) values << cards::write_card_envelope_value(card).dump() << '\n';
    std::ofstream(script_path) << script;
  }
  FILE* pipe = ::popen(("python3 " + script_path + " " + values_path + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  const int status = ::pclose(pipe);
  std::remove(values_path.c_str());
  std::remove(script_path.c_str());
  return read && status == 0 ? std::stod(line) : -1;
}

void BM_CardsYaml(benchmark::State& state) {
  for (auto _ : state) write_all_yaml();
  state.counters["time_per_card"] = benchmark::Counter(
      static_cast<double>(kCards), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CardsJson(benchmark::State& state) {
  for (auto _ : state) write_all_json();
  state.counters["time_per_card"] = benchmark::Counter(
      static_cast<double>(kCards), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Ours first (best of the iterations), then PyYAML once over the same
// values, in the same run.
void BM_CardsYamlRatioToPyYaml(benchmark::State& state) {
  double best = 0;
  for (auto _ : state) {
    const double ours = card_writer_seconds(write_all_yaml);
    best = best == 0 ? ours : std::min(best, ours);
    state.SetIterationTime(ours);
  }
  const double python = python_seconds(kPyYamlDump);
  if (python < 0) {
    state.SkipWithError("python3 with the yaml module is not available");
    return;
  }
  state.counters["pyyaml_s"] = python;
  state.counters["ours_s"] = best;
  state.counters["safe_dump_over_ours"] = python / best;
}

// Ours and nlohmann's dump of the same values in turn on each iteration.
void BM_CardsJsonRatioToNlohmann(benchmark::State& state) {
  std::vector<nlohmann::ordered_json> values;
  for (const cards::Card& card : mixed_cards()) {
    values.push_back(nlohmann::ordered_json::parse(cards::write_card_envelope_json(card)));
  }
  double ours = 0, dump = 0;
  for (auto _ : state) {
    const double ours_round = card_writer_seconds(write_all_json);
    ours += ours_round;
    dump += card_writer_seconds([&] {
      for (const auto& value : values) {
        auto text = value.dump();
        benchmark::DoNotOptimize(text);
      }
    });
    state.SetIterationTime(ours_round);
  }
  state.counters["dump_over_ours"] = dump / ours;
  state.counters["time_per_card"] = benchmark::Counter(
      static_cast<double>(kCards), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Ours (the best of five rounds) then orjson in its own process (the best
// of five rounds) on each iteration; the ratio of the best times.
void BM_CardsJsonRatioToOrjson(benchmark::State& state) {
  double ours = 0, orjson = 0;
  for (auto _ : state) {
    double ours_round = 0;
    for (int round = 0; round < 5; ++round) {
      const double seconds = card_writer_seconds(write_all_json);
      ours_round = round == 0 ? seconds : std::min(ours_round, seconds);
    }
    const double orjson_round = python_seconds(kOrjsonDump);
    if (orjson_round < 0) {
      state.SkipWithError("python3 with the orjson module is not available");
      return;
    }
    ours = ours == 0 ? ours_round : std::min(ours, ours_round);
    orjson = orjson == 0 ? orjson_round : std::min(orjson, orjson_round);
    state.SetIterationTime(ours_round);
  }
  state.counters["ours_s"] = ours;
  state.counters["orjson_s"] = orjson;
  state.counters["ours_over_orjson"] = ours / orjson;
}

BENCHMARK(BM_CardsYaml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsYamlRatioToPyYaml)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CardsJsonRatioToNlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_CardsJsonRatioToOrjson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace velk::bench
