#include "load_bench_tree.hpp"

#include <stdlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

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
         "  name: " +
         name +
         "\n"
         "  version: \"1." +
         std::to_string(index) +
         ".0\"\n"
         "  labels: {team: project-" +
         std::to_string(project) +
         ", tier: gold}\n"
         "  annotations: {description: rows collected for project " +
         std::to_string(project) +
         "}\n"
         "spec:\n"
         "  interface: {kind: Parquet, meta: {}}\n"
         "  schema:\n"
         "    columns:\n"
         "      - [customer_id, int64]\n"
         "      - [signup_day, date32]\n"
         "      - [plan, utf8]\n"
         "      - [monthly_spend, float64]\n"
         "      - [churned, bool]\n"
         "  stats: {byte_count: " +
         std::to_string(1000 + index) + ", sha256: ab" + std::to_string(index) + "}\n";
}

std::string model_card_text(int project) {
  std::string refs;
  for (int index = 0; index < kDataCardsPerProject; ++index) {
    refs += "    - data/rows-" + std::to_string(index) + ".yml\n";
  }
  return "kind: Model\n"
         "metadata:\n"
         "  name: model-" +
         std::to_string(project) +
         "\n"
         "  version: \"2.0.0\"\n"
         "spec:\n"
         "  interface: {kind: Sklearn, meta: {framework_version: '1.4'}}\n"
         "  task_type: Regression\n"
         "  signature: {inputs: [[x, int8]], outputs: [[y, float32]]}\n"
         "  card_refs:\n" +
         refs;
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

}  // namespace

LoadBenchTree::LoadBenchTree() {
  std::string pattern = (stdfs::temp_directory_path() / "velk-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = stdfs::canonical(pattern);
  stdfs::create_directory(root / ".git");
  const auto add = [this](const stdfs::path& path, const std::string& text) {
    write_bench_file(path, text);
    files.push_back(path);
    text_bytes += text.size();
  };
  add(root / "service.yml", service_card_text());
  for (int project = 0; project < kProjects; ++project) {
    const stdfs::path folder = root / "projects" / ("p" + std::to_string(project));
    add(folder / "model.yml", model_card_text(project));
    for (int index = 0; index < kDataCardsPerProject; ++index) {
      add(folder / "data" / ("rows-" + std::to_string(index) + ".yml"), data_card_text(project, index));
    }
  }
}

LoadBenchTree::~LoadBenchTree() {
  std::error_code ignored;
  stdfs::remove_all(root, ignored);
}

}  // namespace velk::bench
