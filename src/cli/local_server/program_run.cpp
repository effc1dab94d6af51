#include "cli/local_server/program_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace velk::cli {
namespace {

// Reads the pipe to its end; false on a read error.
bool drain(int fd, std::string& into) {
  std::array<char, 16 * 1024> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) return true;
    into.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

std::optional<int> wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<ProgramResult> run_program(const std::vector<std::string>& arguments, bool capture_output) {
  std::array<int, 2> pipe_ends{-1, -1};
  if (capture_output && ::pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (capture_output) posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  std::vector<char*> argv;
  std::vector<std::string> owned = arguments;
  for (auto& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (capture_output) ::close(pipe_ends[1]);
  ProgramResult result;
  bool read_ok = true;
  if (capture_output) {
    if (spawned == 0) read_ok = drain(pipe_ends[0], result.output);
    ::close(pipe_ends[0]);
  }
  if (spawned != 0) return std::nullopt;
  const auto status = wait_for(child);
  if (!status || !read_ok) return std::nullopt;
  result.exit_status = *status;
  return result;
}

}  // namespace velk::cli
