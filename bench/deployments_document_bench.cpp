// Reading and checking the deployments document of `velk gateway deployment
// put`: a list of N deployments (models, capabilities, an API-key header
// auth each) read from a file, the names checked for repeats and every
// deployment validated, as the command does before it sends anything. The
// complexity fit shows the time per entry staying flat from 1,000 to
// 10,000 entries.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands/gateway_documents.hpp"

namespace velk::bench {
namespace {

std::string deployments_text(std::size_t count) {
  std::string text = "[\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    if (i > 0) text += ",\n";
    text += R"(  {"name": "deployment-)" + n +
            R"(", "adapter": "openai", "auth": {"api_key_header": {"header": "X-Api-Key", "credential": "key-)" + n +
            R"("}}, "models": ["gpt-4o", "gpt-4o-mini", "text-embedding-3-small"], )"
            R"("capabilities": ["chat_completions", "responses", "embeddings"], "access": "granted"})";
  }
  return text + "\n]\n";
}

std::filesystem::path write_document(std::size_t count) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velk-deployments-" + std::to_string(count) + ".json");
  std::ofstream(path) << deployments_text(count);
  return path;
}

void BM_DeploymentsDocumentRead(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::filesystem::path path = write_document(count);
  for (auto _ : state) {
    const cli::DeploymentsDocument document = cli::read_deployments_file(path);
    benchmark::DoNotOptimize(std::get<1>(document).size());
  }
  std::filesystem::remove(path);
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DeploymentsDocumentRead)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace velk::bench
