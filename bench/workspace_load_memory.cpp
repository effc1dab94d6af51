// The memory a load of the benchmark workspace (10,000 card files) takes,
// per card: the resident memory it adds at its peak and what the workspace
// it gives still holds, beside the bytes of the card files, the freed memory
// handed back between the stages as the command line has it. Run as a
// process of its own, so that no earlier work leaves memory to reuse unseen.
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "load_bench_tree.hpp"
#include "loader/parallel_work.hpp"
#include "loader/workspace_loader.hpp"

namespace {

// A size in kilobytes from this process's status: VmRSS (resident now) or
// VmHWM (the most resident since the mark was last reset).
double status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

}  // namespace

int main() {
  const velk::bench::LoadBenchTree tree;
  const double cards = static_cast<double>(tree.files.size());
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = status_kilobytes("VmRSS");
  std::optional<velk::loader::CardWorkspace> loaded =
      velk::loader::load_card_workspace(tree.root, 0, velk::loader::FreedMemory::HandedBack);
  const double peak = status_kilobytes("VmHWM");
  const double held = status_kilobytes("VmRSS");
  std::printf("card files %.0f, loaded %zu, threads %zu\n", cards, loaded->entries.size(),
              velk::loader::pool_thread_count(0));
  std::printf("card text      %7.0f bytes per card\n", static_cast<double>(tree.text_bytes) / cards);
  std::printf("peak added     %7.0f bytes per card\n", (peak - before) * 1024 / cards);
  std::printf("held after     %7.0f bytes per card\n", (held - before) * 1024 / cards);
  return 0;
}
