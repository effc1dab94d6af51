#include "cli/dispatch.hpp"

#include <utility>
#include <variant>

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

// The bodies of one command variant, one a type: std::visit over the
// variant with them does not compile while any of its types has none.
template <class... Body>
struct Bodies : Body... {
  using Body::operator()...;
};
template <class... Body>
Bodies(Body...) -> Bodies<Body...>;

using Outcome = runtime::Task<CommandOutcome>;

// The outcome of a body that gives its exit status.
Outcome status_of(runtime::Task<std::uint8_t> body) { co_return co_await std::move(body); }

Outcome plan_outcome(PlanArgs args) { co_return plan_card_workspace(args); }

Outcome run_mcp_proxy_outcome(ProxyArgs args) {
  co_await run_mcp_proxy(std::move(args.server));
  co_return std::uint8_t{0};
}

Outcome choose_mcp_hosts_outcome(InstallArgs args) {
  choose_mcp_hosts(std::move(args.hosts), args.server);
  co_return std::uint8_t{0};
}

Outcome run_eval(EvalCommand command) {
  return std::visit(Bodies{[](EvalRunArgs run) { return status_of(run_eval_command(std::move(run))); }},
                    std::move(command));
}

Outcome run_platform(PlatformCommand command) {
  return std::visit(Bodies{
                        [](PlatformCredentialCommand credential) {
                          return status_of(run_platform_credential_command(std::move(credential)));
                        },
                        [](TenantCommand tenant) { return status_of(run_tenant_command(std::move(tenant))); },
                    },
                    std::move(command));
}

Outcome run_server(ServerCommand command) {
  return std::visit(Bodies{
                        [](NoArgs) { return status_of(run_server_install()); },
                        [](DevArgs dev) { return status_of(run_server_dev(std::move(dev))); },
                    },
                    std::move(command));
}

Outcome run_mcp(McpCommand command) {
  return std::visit(Bodies{
                        [](InstallArgs install) { return choose_mcp_hosts_outcome(std::move(install)); },
                        [](ProxyArgs proxy) { return run_mcp_proxy_outcome(std::move(proxy)); },
                    },
                    std::move(command));
}

// The body of each verb.
Outcome run_verb(Commands command) {
  return std::visit(
      Bodies{
          [](PlanArgs plan) { return plan_outcome(std::move(plan)); },
          [](ApplyArgs apply) { return status_of(run_card_apply(std::move(apply))); },
          [](GetArgs get) { return status_of(run_card_get(std::move(get))); },
          [](LatestArgs latest) { return status_of(run_card_latest(std::move(latest))); },
          [](CardListArgs list) { return status_of(run_card_list(std::move(list))); },
          [](LoadArgs load) { return status_of(run_card_load(std::move(load))); },
          [](DeleteArgs remove) { return status_of(run_card_delete(std::move(remove))); },
          [](AuthCommand auth) { return status_of(run_auth_command(std::move(auth))); },
          [](EvalCommand eval) { return run_eval(std::move(eval)); },
          [](PlatformCommand platform) { return run_platform(std::move(platform)); },
          [](OperatorConnectionCommand connection) {
            return status_of(run_operator_connection_command(std::move(connection)));
          },
          [](PrincipalCommand principal) { return status_of(run_principal_command(std::move(principal))); },
          [](QueryCommand query) { return status_of(run_query_command(std::move(query))); },
          [](GatewayCommand gateway) { return status_of(run_gateway_command(std::move(gateway))); },
          [](ServerCommand server) { return run_server(std::move(server)); },
          [](McpCommand mcp) { return run_mcp(std::move(mcp)); },
      },
      std::move(command));
}

// Whether the verb's body hands platform errors through as they are.
bool passes_problems_through(Verb verb) { return verb == Verb::Query || verb == Verb::Gateway || verb == Verb::Mcp; }

}  // namespace

// GCC 12 can take the coroutine frame's allocation by Asio (aligned_alloc
// behind a class-specific operator new) and its release for a mismatched
// pair once it sees which bodies always throw; they are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
runtime::Task<CommandOutcome> dispatch_command(Commands command) {
  const auto verb = static_cast<Verb>(command.index());
  try {
    // The card verbs check their values before any body runs.
    check_card_verb_values(command);
    co_return co_await run_verb(std::move(command));
  } catch (...) {
    co_return command_failure_from(std::current_exception(), passes_problems_through(verb));
  }
}
#pragma GCC diagnostic pop

}  // namespace velk::cli
