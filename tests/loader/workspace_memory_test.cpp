#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

#include "loader/workspace_loader.hpp"
#include "support/address_sanitizer.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using testing::ScopedEnv;
using testing::ScratchDirectory;

constexpr int kProjects = 20;
constexpr int kDataCardsPerProject = 100;
constexpr std::size_t kCards = kProjects * (kDataCardsPerProject + 1) + 1;

// A Data card as teams write them: labels, an annotation, a schema of five
// columns, statistics.
std::string data_card(int project, int index) {
  return "apiVersion: velk/v1\nkind: Data\nmetadata:\n  name: rows-" + std::to_string(project) + "-" +
         std::to_string(index) + "\n  version: \"1." + std::to_string(index) + ".0\"\n  labels: {team: project-" +
         std::to_string(project) + ", tier: gold}\n  annotations: {description: rows collected for project " +
         std::to_string(project) +
         "}\nspec:\n  interface: {kind: Parquet, meta: {}}\n  schema:\n    columns:\n      - [customer_id, int64]\n"
         "      - [signup_day, date32]\n      - [plan, utf8]\n      - [monthly_spend, float64]\n"
         "      - [churned, bool]\n  stats: {byte_count: " +
         std::to_string(1000 + index) + ", sha256: ab" + std::to_string(index) + "}\n";
}

// A Service over one Model per project, each over the Data cards of its
// folder by path.
void write_workspace(const ScratchDirectory& dir) {
  dir.make_dir(".git");
  std::string components;
  for (int project = 0; project < kProjects; ++project) {
    const std::string folder = "projects/p" + std::to_string(project) + "/";
    std::string refs;
    for (int index = 0; index < kDataCardsPerProject; ++index) {
      dir.write(folder + "data/rows-" + std::to_string(index) + ".yml", data_card(project, index));
      refs += "    - data/rows-" + std::to_string(index) + ".yml\n";
    }
    dir.write(folder + "model.yml", "kind: Model\nmetadata: {name: model-" + std::to_string(project) +
                                        ", version: '2.0.0'}\nspec:\n  interface: {kind: Sklearn, meta: "
                                        "{framework_version: '1.4'}}\n  task_type: Regression\n  signature: "
                                        "{inputs: [[x, int8]], outputs: [[y, float32]]}\n  card_refs:\n" +
                                        refs);
    components += "    - {alias: m" + std::to_string(project) + ", ref: " + folder + "model.yml}\n";
  }
  dir.write("service.yml",
            "kind: Service\nmetadata: {name: scoring, version: '3.0.0'}\nspec:\n  components:\n" + components);
}

// A size in kilobytes from this process's status: VmRSS (resident now) or
// VmHWM (the most resident since the mark was last reset).
std::size_t status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stoul(line.substr(field.size() + 1));
  }
  return 0;
}

// In a child process, so that nothing earlier tests left behind is reused
// unseen: the resident memory a load of `entry` on one reader thread adds at
// its peak, in bytes. Memory the child's heap holds free is returned first,
// and the peak mark reset to the resident size.
long peak_bytes_of_load(const stdfs::path& entry) {
  int channel[2];
  if (::pipe(channel) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = status_kilobytes("VmRSS");
    long added = -1;
    try {
      const CardWorkspace workspace = load_card_workspace(entry, 1);
      if (workspace.entries.size() == kCards) added = static_cast<long>(status_kilobytes("VmHWM") - before) * 1024;
    } catch (...) {
    }
    const ssize_t written = ::write(channel[1], &added, sizeof added);
    ::_exit(written == sizeof added ? 0 : 1);
  }
  ::close(channel[1]);
  long added = -1;
  if (::read(channel[0], &added, sizeof added) != sizeof added) added = -1;
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return added;
}

// A card pays for its own kind's spec and for no copy of what it holds:
// Data cards as above take about 8.6 KB each at the peak of a load (their
// submission's JSON spec alone near 2.8 KB), against 12.5 KB when every card
// held room for the largest kind's spec and its metadata twice.
TEST(WorkspaceMemory, ALoadHoldsUnderTenKilobytesPerCardAtItsPeak) {
#if defined(VELK_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer's shadow and quarantine take resident memory of their own";
#endif
  ScratchDirectory dir;
  ScopedEnv home("HOME", std::nullopt);
  write_workspace(dir);
  const long peak = peak_bytes_of_load(dir.path());
  ASSERT_GT(peak, 0) << "the load in the child process failed";
  EXPECT_LT(static_cast<double>(peak) / kCards, 10240.0) << peak << " bytes for " << kCards << " cards";
}

}  // namespace
}  // namespace velk::loader
