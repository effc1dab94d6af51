#include "cli/commands/mcp_proxy_command.hpp"

#include <unistd.h>
#include <chrono>
#include <csignal>

#include "cli/commands/cli_client.hpp"
#include "cli/error/cli_error.hpp"
#include "mcp/proxy/mcp_proxy.hpp"

namespace velk::cli {
namespace {

// The platform's handshake answers within this or the host is told why not.
constexpr std::chrono::seconds kHandshakeTimeLimit{30};

}  // namespace

runtime::Task<void> run_mcp_proxy(std::optional<std::string> server) {
  std::optional<std::string_view> server_text;
  if (server) server_text = *server;
  const client::VelkClient platform = build_cli_client(server_text);
  try {
    const net::SensitiveText token = co_await client::client_access_token(platform);
  } catch (const spec::VelkError& failure) {
    throw CliError(failure);
  }
  // A host that goes away mid-answer must not end the process by signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    const std::chrono::milliseconds limit = kHandshakeTimeLimit;
    co_await mcp::serve_mcp_proxy(platform, limit, STDIN_FILENO, STDOUT_FILENO);
  } catch (const mcp::McpProxyFailure& failure) {
    throw CliError(CliErrorKind::McpProxy, {failure.what()});
  }
}

}  // namespace velk::cli
