#pragma once

// The download probe (tests/download_probe) run as a process of its own
// against the suite's peer.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/platform_peer.hpp"

namespace velk::client::testing {

struct ProbeRun {
  int status = -1;
  std::string output;
};

// The shell command that runs the probe against `peer` with `environment`
// (assignments, space-separated) in front, its home and token of its own.
inline std::string probe_command(PlatformPeer& peer, std::string_view card_uid,
                                 const std::filesystem::path& destination, const std::filesystem::path& home,
                                 std::string_view environment = "") {
  return "env VELK_CONFIG_HOME=" + home.string() + " VELK_ACCESS_TOKEN=ready-token " + std::string(environment) + " " +
         VELK_DOWNLOAD_PROBE_EXE + " " + peer.origin() + " " + peer.server().ca_file() + " " + std::string(card_uid) +
         " " + destination.string();
}

// Runs the command to its end, its standard error sent to `error_file`.
inline ProbeRun run_probe(const std::string& command, const std::filesystem::path& error_file) {
  ProbeRun run;
  std::FILE* pipe = ::popen((command + " 2>" + error_file.string()).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace velk::client::testing
