#include "support/fake_server.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace velk::testing {

namespace {

std::string read_line(std::FILE* from_server) {
  std::string line;
  for (int c = std::fgetc(from_server); c != EOF && c != '\n'; c = std::fgetc(from_server)) {
    line.push_back(static_cast<char>(c));
  }
  if (line.empty()) throw std::runtime_error("the fake server ended without answering");
  return line;
}

}  // namespace

FakeServer::FakeServer(const Options& options) {
  // A server that died must fail the test, not end it with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  const std::string script = std::string(VELK_FAKES_DIR) + "/" + options.program;
  const std::string lifetime = std::to_string(options.max_lifetime_seconds);
  std::vector<std::string> arguments = {
      "python3", script, "--dialect", options.dialect, "--cert-host", options.cert_host, "--max-lifetime", lifetime};
  if (options.plain) arguments.push_back("--plain");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  if (spawned != 0) {
    close(to_child[1]);
    close(from_child[0]);
    throw std::runtime_error("could not start python3 for the fake server");
  }
  to_server_ = fdopen(to_child[1], "w");
  from_server_ = fdopen(from_child[0], "r");
  const Json ready = Json::parse(read_line(from_server_));
  port_ = ready.at("port").get<int>();
  if (!ready.at("ca_file").is_null()) ca_file_ = ready.at("ca_file").get<std::string>();
  scheme_ = options.plain ? "http" : "https";
}

FakeServer::~FakeServer() {
  std::fclose(to_server_);
  std::fclose(from_server_);
  // The server ends on the closed input; a stuck one is killed after a while.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string FakeServer::url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

Json FakeServer::command(const Json& request) {
  const std::string line = request.dump() + "\n";
  std::fputs(line.c_str(), to_server_);
  std::fflush(to_server_);
  return Json::parse(read_line(from_server_));
}

void FakeServer::script(std::string_view route, const Json& replies) {
  command(Json{{"op", "script"}, {"route", route}, {"replies", replies}});
}

Json FakeServer::requests() { return command(Json{{"op", "requests"}}).at("requests"); }

void FakeServer::reset() { command(Json{{"op", "reset"}}); }

}  // namespace velk::testing
