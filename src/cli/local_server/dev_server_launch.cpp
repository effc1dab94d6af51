#include "cli/local_server/dev_server_launch.hpp"

namespace velk::cli {

DevServerPlan prepare_dev_server_launch(InstalledServer installed, const LoopbackAddress& server_bind,
                                        const LoopbackAddress& grpc_bind,
                                        std::optional<std::filesystem::path> sealing_key_file) {
  require_compatible_server(installed.version);
  check_server_digest(installed.version_dir);
  std::string server_url = "http://" + format_socket_address(server_bind);
  return DevServerPlan{.installed = std::move(installed),
                       .server_url = std::move(server_url),
                       .memory_limit = std::nullopt,
                       .sealing_key_file = std::move(sealing_key_file),
                       .server_bind = server_bind,
                       .grpc_bind = grpc_bind};
}

DevServerCommand dev_server_command(const DevServerPlan& plan) {
  DevServerCommand command{.program = plan.installed.version_dir / "velk-server",
                           .environment = {{"VELK_SERVER_BIND", format_socket_address(plan.server_bind)},
                                           {"VELK_GRPC_BIND", format_socket_address(plan.grpc_bind)}}};
  if (plan.memory_limit) command.environment.emplace_back("VELK_GANDREL_MEMORY_LIMIT_BYTES", *plan.memory_limit);
  if (plan.sealing_key_file) command.environment.emplace_back("VELK_SEALING_KEY_FILE", plan.sealing_key_file->string());
  return command;
}

}  // namespace velk::cli
