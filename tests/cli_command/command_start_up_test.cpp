// The shared libraries the native `velk` command maps for a command line that
// runs no command: the dynamic loader's own trace (LD_DEBUG=files) of one run
// of the built executable lists every object it maps, those named by the
// executable and those opened later alike.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

extern char** environ;

namespace velk::cli {
namespace {

using velk::testing::ScratchDirectory;

// The loader's trace of one run of the command with these arguments (its
// output thrown away); "" when the run could not be started or did not end
// with one of the command line's statuses.
std::string loader_trace(const std::vector<std::string>& args, const ScratchDirectory& scratch) {
  const std::filesystem::path trace_prefix = scratch.path() / "trace";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.emplace_back("LD_DEBUG=files");
  environment.emplace_back("LD_DEBUG_OUTPUT=" + trace_prefix.string());
  std::vector<char*> env_pointers;
  for (std::string& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);

  std::vector<std::string> command{VELK_COMMAND_PATH};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "";
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "";
  if (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 64) return "";

  // The loader writes its trace to <prefix>.<pid>.
  std::ifstream file(trace_prefix.string() + "." + std::to_string(pid));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The objects the trace shows the loader mapping, by name: the lines
// "file=<name> [<namespace>];  generating link map".
std::set<std::string> mapped_files(const std::string& trace) {
  std::set<std::string> files;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t start = line.find("file=");
    if (start == std::string::npos || line.find("generating link map") == std::string::npos) continue;
    const std::size_t end = line.find(" [", start);
    if (end == std::string::npos) continue;
    files.insert(line.substr(start + 5, end - start - 5));
  }
  return files;
}

class CommandStartUpTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(CommandStartUpTest, MapsNoHttpLibrary) {
  const ScratchDirectory scratch;
  const std::string trace = loader_trace(GetParam(), scratch);
  // The trace names the C library every run maps, so an empty or missing
  // trace cannot pass.
  ASSERT_NE(trace.find("libc.so.6"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("libcurl"), std::string::npos) << trace;
}

TEST(CommandLibrariesTest, HelpMapsOnlyTheCLibrary) {
  // The C++ runtime and every other library the command links are part of
  // the executable.
  const ScratchDirectory scratch;
  const std::string trace = loader_trace({"--help"}, scratch);
  EXPECT_EQ(mapped_files(trace), (std::set<std::string>{"libc.so.6", "libm.so.6"})) << trace;
}

INSTANTIATE_TEST_SUITE_P(RunsNoCommand, CommandStartUpTest,
                         ::testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
                                           std::vector<std::string>{"plan", "--help"},
                                           std::vector<std::string>{"no-such-verb"}));

}  // namespace
}  // namespace velk::cli
