#pragma once

// The launch plan of the local development server and the command that
// starts its program.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/local_server/bind_address.hpp"
#include "cli/local_server/server_layout.hpp"

namespace velk::cli {

struct DevServerPlan {
  InstalledServer installed;
  std::string server_url;  // "http://" and the server bind
  // VELK_GANDREL_MEMORY_LIMIT_BYTES, filled in by the command.
  std::optional<std::string> memory_limit;
  std::optional<std::filesystem::path> sealing_key_file;
  LoopbackAddress server_bind;
  LoopbackAddress grpc_bind;
};

// `velk-server` of the plan's release, with the variables added to the
// inherited environment; the caller adds the step's arguments.
struct DevServerCommand {
  std::filesystem::path program;
  std::vector<std::pair<std::string, std::string>> environment;
};

// The plan for a release that suits this command line and still holds the
// server it was installed with. Throws the ServerVersionIncompatible
// CliError (both versions) or the ServerReleaseUnverified one.
DevServerPlan prepare_dev_server_launch(InstalledServer installed, const LoopbackAddress& server_bind,
                                        const LoopbackAddress& grpc_bind,
                                        std::optional<std::filesystem::path> sealing_key_file);

// VELK_SERVER_BIND and VELK_GRPC_BIND always; VELK_GANDREL_MEMORY_LIMIT_BYTES
// and VELK_SEALING_KEY_FILE when the plan has them.
DevServerCommand dev_server_command(const DevServerPlan& plan);

}  // namespace velk::cli
