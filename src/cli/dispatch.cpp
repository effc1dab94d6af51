#include "cli/dispatch.hpp"

#include "cli/card_apply_command.hpp"
#include "cli/card_delete_command.hpp"
#include "cli/card_get_command.hpp"
#include "cli/card_latest_command.hpp"
#include "cli/card_list_command.hpp"
#include "cli/card_load_command.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/command_line.hpp"
#include "cli/commands/auth_commands.hpp"
#include "cli/commands/gateway_commands.hpp"
#include "cli/commands/mcp_proxy_command.hpp"
#include "cli/commands/operator_connection_commands.hpp"
#include "cli/commands/platform_credential_verbs.hpp"
#include "cli/commands/principal_commands.hpp"
#include "cli/commands/query_command.hpp"
#include "cli/commands/server_install_command.hpp"
#include "cli/commands/tenant_commands.hpp"
#include "cli/error/escaped_failure.hpp"
#include "cli/eval_run_command.hpp"
#include "cli/mcp_hosts/mcp_install_command.hpp"
#include "cli/plan_command.hpp"
#include "cli/server_dev_command.hpp"

namespace velk::cli {
namespace {

// Whether the verb's body hands platform errors through as they are.
bool passes_problems_through(Verb verb) { return verb == Verb::Query || verb == Verb::Gateway || verb == Verb::Mcp; }

runtime::Task<std::uint8_t> run_verb(Commands command) {
  // The card verbs check their values before any body runs.
  check_card_verb_values(command);
  if (auto* latest = std::get_if<LatestArgs>(&command)) co_return co_await run_card_latest(std::move(*latest));
  if (auto* list = std::get_if<CardListArgs>(&command)) co_return co_await run_card_list(std::move(*list));
  if (auto* remove = std::get_if<DeleteArgs>(&command)) co_return co_await run_card_delete(std::move(*remove));
  if (auto* apply = std::get_if<ApplyArgs>(&command)) co_return co_await run_card_apply(std::move(*apply));
  if (auto* get = std::get_if<GetArgs>(&command)) co_return co_await run_card_get(std::move(*get));
  if (auto* load = std::get_if<LoadArgs>(&command)) co_return co_await run_card_load(std::move(*load));
  if (const auto* plan = std::get_if<PlanArgs>(&command)) co_return plan_card_workspace(*plan);
  if (auto* auth = std::get_if<AuthCommand>(&command)) co_return co_await run_auth_command(std::move(*auth));
  if (auto* eval = std::get_if<EvalCommand>(&command)) {
    EvalRunArgs run = std::get<EvalRunArgs>(std::move(*eval));
    co_return co_await run_eval_command(std::move(run));
  }
  if (auto* platform = std::get_if<PlatformCommand>(&command)) {
    if (auto* credential = std::get_if<PlatformCredentialCommand>(platform)) {
      co_return co_await run_platform_credential_command(std::move(*credential));
    }
    co_return co_await run_tenant_command(std::get<TenantCommand>(std::move(*platform)));
  }
  if (auto* connection = std::get_if<OperatorConnectionCommand>(&command)) {
    co_return co_await run_operator_connection_command(std::move(*connection));
  }
  if (auto* principal = std::get_if<PrincipalCommand>(&command)) {
    co_return co_await run_principal_command(std::move(*principal));
  }
  if (auto* query = std::get_if<QueryCommand>(&command)) co_return co_await run_query_command(std::move(*query));
  if (auto* gateway = std::get_if<GatewayCommand>(&command)) {
    co_return co_await run_gateway_command(std::move(*gateway));
  }
  if (auto* server = std::get_if<ServerCommand>(&command)) {
    if (auto* dev = std::get_if<DevArgs>(server)) co_return co_await run_server_dev(std::move(*dev));
    co_return co_await run_server_install();
  }
  // Every other verb has its body above: what is left is `mcp`.
  McpCommand& mcp = std::get<McpCommand>(command);
  if (auto* proxy = std::get_if<ProxyArgs>(&mcp)) {
    co_await run_mcp_proxy(std::move(proxy->server));
    co_return 0;
  }
  InstallArgs& install = std::get<InstallArgs>(mcp);
  choose_mcp_hosts(std::move(install.hosts), install.server);
  co_return 0;
}

}  // namespace

// GCC 12 can take the coroutine frame's allocation by Asio (aligned_alloc
// behind a class-specific operator new) and its release for a mismatched
// pair once it sees which bodies always throw; they are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
runtime::Task<CommandOutcome> dispatch_command(Commands command) {
  const auto verb = static_cast<Verb>(command.index());
  try {
    co_return co_await run_verb(std::move(command));
  } catch (...) {
    co_return command_failure_from(std::current_exception(), passes_problems_through(verb));
  }
}
#pragma GCC diagnostic pop

}  // namespace velk::cli
