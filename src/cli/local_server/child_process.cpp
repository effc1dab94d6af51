#include "cli/local_server/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

extern char** environ;

namespace velk::cli {
namespace {

std::system_error os_failure(int error, const char* what) { return {error, std::generic_category(), what}; }

bool has_name(const char* entry, const std::string& name) {
  return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

// The inherited environment with the launch's variables set over it.
std::vector<std::string> child_environment(const ChildLaunch& launch) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const auto& [name, value] : launch.environment) replaced = replaced || has_name(*entry, name);
    if (!replaced) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : launch.environment) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A file descriptor closed when released.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int exit_status_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProcess::ChildProcess(const ChildLaunch& launch) {
  std::array<int, 2> pipe_ends{-1, -1};
  if (launch.capture_output && ::pipe2(pipe_ends.data(), O_CLOEXEC) != 0) throw os_failure(errno, "pipe");
  OwnedFd read_end(pipe_ends[0]);
  const OwnedFd write_end(pipe_ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (launch.capture_output) {
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<std::string> arguments{launch.program.string()};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<std::string> environment = child_environment(launch);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    throw os_failure(spawned, "posix_spawn");
  }
  pidfd_ = ::pidfd_open(pid_, 0);
  if (pidfd_ < 0) {
    const int error = errno;
    kill_and_reap();
    throw os_failure(error, "pidfd_open");
  }
  output_fd_ = read_end.release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      exit_status_(std::exchange(other.exit_status_, 0)) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exit_status_) {
    try {
      kill_and_reap();
    } catch (const std::system_error&) {
      // Nothing more can be done for a child that cannot be reaped.
    }
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  if (output_fd_ >= 0) ::close(output_fd_);
}

std::optional<int> ChildProcess::try_wait() {
  if (exit_status_) return exit_status_;
  int status = 0;
  pid_t ended = 0;
  do {
    ended = ::waitpid(pid_, &status, WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) throw os_failure(errno, "waitpid");
  if (ended == 0) return std::nullopt;
  exit_status_ = exit_status_of(status);
  return exit_status_;
}

runtime::Task<int> ChildProcess::wait() {
  for (;;) {
    if (const std::optional<int> status = try_wait()) co_return *status;
    // The process descriptor turns readable when the child ends.
    const int watched = ::dup(pidfd_);
    if (watched < 0) throw os_failure(errno, "dup");
    const auto executor = co_await asio::this_coro::executor;
    asio::posix::stream_descriptor ended(executor, watched);
    const auto readable = asio::posix::stream_descriptor::wait_read;
    co_await ended.async_wait(readable, asio::use_awaitable);
  }
}

void ChildProcess::kill_and_reap() {
  if (exit_status_) return;
  if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH) throw os_failure(errno, "kill");
  int status = 0;
  pid_t ended = 0;
  do {
    ended = ::waitpid(pid_, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) throw os_failure(errno, "waitpid");
  exit_status_ = exit_status_of(status);
}

runtime::Task<net::SensitiveText> ChildProcess::read_output() {
  const auto executor = co_await asio::this_coro::executor;
  asio::posix::stream_descriptor pipe(executor, std::exchange(output_fd_, -1));
  std::string output;
  // Room enough that the text is seldom moved, leaving copies behind.
  output.reserve(64 * 1024);
  std::array<char, 4096> buffer{};
  std::error_code error;
  while (!error) {
    const auto piece = asio::buffer(buffer);
    auto token = asio::redirect_error(asio::use_awaitable, error);
    const std::size_t count = co_await pipe.async_read_some(piece, token);
    output.append(buffer.data(), count);
  }
  net::SensitiveText text(output);
  std::fill(output.begin(), output.end(), '\0');
  std::fill(buffer.begin(), buffer.end(), '\0');
  if (error != asio::error::eof) throw std::system_error(error);
  co_return text;
}

}  // namespace velk::cli
