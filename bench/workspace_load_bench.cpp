// Loading a workspace of 10,000 card files against a bare libyaml parse of
// the same files: the loader reads and parses the files on one thread per
// core, then checks and orders the cards on the caller's thread; libyaml
// reads and parses them one after the other, building nothing.
#include <benchmark/benchmark.h>
#include <yaml.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fs/read_file.hpp"
#include "loader/workspace_loader.hpp"

namespace velk::bench {
namespace {

namespace stdfs = std::filesystem;

constexpr int kProjects = 99;
constexpr int kDataCardsPerProject = 100;

std::string data_card_text(int project, int index) {
  const std::string name = "rows-" + std::to_string(project) + "-" + std::to_string(index);
  return "apiVersion: velk/v1\n"
         "kind: Data\n"
         "metadata:\n"
         "  name: " + name + "\n"
         "  version: \"1." + std::to_string(index) + ".0\"\n"
         "  labels: {team: project-" + std::to_string(project) + ", tier: gold}\n"
         "  annotations: {description: rows collected for project " + std::to_string(project) + "}\n"
         "spec:\n"
         "  interface: {kind: Parquet, meta: {}}\n"
         "  schema:\n"
         "    columns:\n"
         "      - [customer_id, int64]\n"
         "      - [signup_day, date32]\n"
         "      - [plan, utf8]\n"
         "      - [monthly_spend, float64]\n"
         "      - [churned, bool]\n"
         "  stats: {byte_count: " + std::to_string(1000 + index) + ", sha256: ab" + std::to_string(index) + "}\n";
}

std::string model_card_text(int project) {
  std::string refs;
  for (int index = 0; index < kDataCardsPerProject; ++index) {
    refs += "    - data/rows-" + std::to_string(index) + ".yml\n";
  }
  return "kind: Model\n"
         "metadata:\n"
         "  name: model-" + std::to_string(project) + "\n"
         "  version: \"2.0.0\"\n"
         "spec:\n"
         "  interface: {kind: Sklearn, meta: {framework_version: '1.4'}}\n"
         "  task_type: Regression\n"
         "  signature: {inputs: [[x, int8]], outputs: [[y, float32]]}\n"
         "  card_refs:\n" + refs;
}

std::string service_card_text() {
  std::string components;
  for (int project = 0; project < kProjects; ++project) {
    components += "    - {alias: model-" + std::to_string(project) + ", ref: projects/p" + std::to_string(project) +
                  "/model.yml}\n";
  }
  return "kind: Service\nmetadata: {name: scoring, version: \"3.0.0\"}\nspec:\n  components:\n" + components;
}

void write_bench_file(const stdfs::path& path, const std::string& text) {
  stdfs::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// The workspace, written once into a temporary directory: a Service that
// composes 99 Models, each over the 100 Data cards of its project.
struct LoadBenchTree {
  stdfs::path root;
  std::vector<stdfs::path> files;

  LoadBenchTree() {
    std::string pattern = (stdfs::temp_directory_path() / "velk-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = stdfs::canonical(pattern);
    stdfs::create_directory(root / ".git");
    add(root / "service.yml", service_card_text());
    for (int project = 0; project < kProjects; ++project) {
      const stdfs::path folder = root / "projects" / ("p" + std::to_string(project));
      add(folder / "model.yml", model_card_text(project));
      for (int index = 0; index < kDataCardsPerProject; ++index) {
        add(folder / "data" / ("rows-" + std::to_string(index) + ".yml"), data_card_text(project, index));
      }
    }
  }
  ~LoadBenchTree() {
    std::error_code ignored;
    stdfs::remove_all(root, ignored);
  }

  void add(const stdfs::path& path, const std::string& text) {
    write_bench_file(path, text);
    files.push_back(path);
  }
};

const LoadBenchTree& load_bench_tree() {
  static const LoadBenchTree tree;
  return tree;
}

// The workspace the loader gives; the caller releases it later, outside the
// time measured (as the events libyaml gives are released as they come).
loader::CardWorkspace load_with_velk(const LoadBenchTree& tree) {
  loader::CardWorkspace loaded = loader::load_card_workspace(tree.root);
  if (loaded.entries.size() != tree.files.size()) throw std::runtime_error("cards lost");
  return loaded;
}

// Reads every file and pulls every event of its YAML stream.
void parse_with_libyaml(const LoadBenchTree& tree) {
  std::size_t events = 0;
  for (const stdfs::path& path : tree.files) {
    const std::string text = fs::read_file(path);
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    bool done = false;
    while (!done) {
      yaml_event_t event;
      if (!yaml_parser_parse(&parser, &event)) throw std::runtime_error("libyaml failed on " + path.string());
      done = event.type == YAML_STREAM_END_EVENT;
      yaml_event_delete(&event);
      ++events;
    }
    yaml_parser_delete(&parser);
  }
  benchmark::DoNotOptimize(events);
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
    loader::CardWorkspace loaded;
    const double ours = load_seconds_of([&] { loaded = load_with_velk(tree); });
    velk_seconds += ours;
    benchmark::DoNotOptimize(loaded);
    libyaml_seconds += load_seconds_of([&] { parse_with_libyaml(tree); });
    state.SetIterationTime(ours);
  }
  state.counters["velk_over_libyaml"] = velk_seconds / libyaml_seconds;
  state.counters["card_files"] = static_cast<double>(tree.files.size());
}

BENCHMARK(BM_WorkspaceLoadOverLibyaml)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace
}  // namespace velk::bench
