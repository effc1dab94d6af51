#include "load_bench_tree.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velk::bench {
namespace {

namespace stdfs = std::filesystem;

constexpr std::size_t kDataCardsPerProject = 100;

constexpr const char* kColumns[] = {"[customer_id, int64]",     "[signup_day, date32]", "[plan, utf8]",
                                    "[monthly_spend, float64]", "[churned, bool]",      "[region, utf8]",
                                    "[seats, int32]",           "[score, float32]"};
constexpr const char* kTiers[] = {"gold", "silver", "bronze"};

// Data cards differ by index: 3 to 8 columns, an annotation on two in
// three, a third label on every fourth.
std::string data_card_text(std::size_t project, std::size_t index) {
  const std::string name = "rows-" + std::to_string(project) + "-" + std::to_string(index);
  std::string text = "apiVersion: velk/v1\nkind: Data\nmetadata:\n  name: " + name + "\n  version: \"1." +
                     std::to_string(index) + ".0\"\n  labels: {team: project-" + std::to_string(project) +
                     ", tier: " + kTiers[index % 3] + (index % 4 == 0 ? ", stage: raw" : "") + "}\n";
  if (index % 3 != 2) {
    text += "  annotations: {description: rows collected for project " + std::to_string(project) + "}\n";
  }
  text += "spec:\n  interface: {kind: Parquet, meta: {}}\n  schema:\n    columns:\n";
  const std::size_t columns = 3 + index % 6;
  for (std::size_t column = 0; column < columns; ++column) text += std::string("      - ") + kColumns[column] + "\n";
  text += "  stats: {byte_count: " + std::to_string(1000 + index) + ", sha256: ab" + std::to_string(index) + "}\n";
  return text;
}

std::string model_card_text(std::size_t project, std::size_t data_cards) {
  std::string refs;
  for (std::size_t index = 0; index < data_cards; ++index) {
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
         "  signature: {inputs: [[x, int8]], outputs: [[y, float32]]}\n" +
         (data_cards == 0 ? std::string() : "  card_refs:\n" + refs);
}

std::string service_card_text(std::size_t projects) {
  std::string components;
  for (std::size_t project = 0; project < projects; ++project) {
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

CardTreeFiles write_load_bench_tree(const stdfs::path& root, std::size_t card_files) {
  if (card_files < 2) throw std::invalid_argument("a bench workspace holds at least 2 card files");
  CardTreeFiles tree;
  stdfs::create_directory(root / ".git");
  const auto add = [&tree](const stdfs::path& path, const std::string& text) {
    write_bench_file(path, text);
    tree.files.push_back(path);
    tree.text_bytes += text.size();
  };
  // Each project is its Model and up to 100 Data cards; the last takes what is left.
  const std::size_t project_cards = kDataCardsPerProject + 1;
  const std::size_t projects = (card_files - 1 + project_cards - 1) / project_cards;
  add(root / "service.yml", service_card_text(projects));
  std::size_t left = card_files - 1;
  for (std::size_t project = 0; project < projects; ++project) {
    const std::size_t data_cards = std::min(left, project_cards) - 1;
    left -= data_cards + 1;
    const stdfs::path folder = root / "projects" / ("p" + std::to_string(project));
    add(folder / "model.yml", model_card_text(project, data_cards));
    for (std::size_t index = 0; index < data_cards; ++index) {
      add(folder / "data" / ("rows-" + std::to_string(index) + ".yml"), data_card_text(project, index));
    }
  }
  return tree;
}

LoadBenchTree::LoadBenchTree(std::size_t card_files) {
  std::string pattern = (stdfs::temp_directory_path() / "velk-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = stdfs::canonical(pattern);
  CardTreeFiles written = write_load_bench_tree(root, card_files);
  files = std::move(written.files);
  text_bytes = written.text_bytes;
}

LoadBenchTree::~LoadBenchTree() {
  std::error_code ignored;
  stdfs::remove_all(root, ignored);
}

}  // namespace velk::bench
