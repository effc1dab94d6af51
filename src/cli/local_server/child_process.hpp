#pragma once

// A child process of the command line, started from a program path (never
// looked up through PATH) with standard input from the null device, and
// owned by one handle: a child that was not waited for is killed and reaped
// when its handle is released.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/task.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::cli {

struct ChildLaunch {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // after the program's name
  // Set on top of the inherited environment, replacing inherited values.
  std::vector<std::pair<std::string, std::string>> environment;
  // Standard output to a pipe (read_output) and standard error to the null
  // device; otherwise both are inherited.
  bool capture_output = false;
};

class ChildProcess {
 public:
  // Throws std::system_error when the child cannot be started.
  explicit ChildProcess(const ChildLaunch& launch);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const noexcept { return pid_; }
  // Whether the child's end was collected; its process id may then name
  // another process.
  bool reaped() const noexcept { return exit_status_.has_value(); }

  // The exit status once the child ended (-1 when a signal ended it),
  // collected without waiting; nothing while it runs. Throws
  // std::system_error when the child cannot be observed.
  std::optional<int> try_wait();

  // Waits on the runtime until the child ends; its exit status as try_wait.
  runtime::Task<int> wait();

  // Sends SIGKILL unless the child was reaped, then reaps it. Throws
  // std::system_error.
  void kill_and_reap();

  // The captured standard output up to its end (it may hold secrets). Throws
  // std::system_error.
  runtime::Task<net::SensitiveText> read_output();

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int output_fd_ = -1;
  std::optional<int> exit_status_;
};

}  // namespace velk::cli
