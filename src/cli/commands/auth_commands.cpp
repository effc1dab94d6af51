#include "cli/commands/auth_commands.hpp"

#include <variant>

#include "cli/commands/auth_credential_verbs.hpp"
#include "cli/commands/auth_login.hpp"
#include "cli/commands/issue_key_command.hpp"
#include "cli/commands/trusted_issuer_commands.hpp"
#include "cli/commands/workload_binding_commands.hpp"

namespace velk::cli {

runtime::Task<std::uint8_t> run_auth_command(AuthCommand command) {
  switch (static_cast<AuthVerb>(command.index())) {
    case AuthVerb::AccessToken: co_return co_await auth_access_token(std::get<AccessTokenArgs>(std::move(command)));
    case AuthVerb::IssueKey: co_return co_await issue_key_command(std::get<IssueKeyArgs>(std::move(command)));
    case AuthVerb::Login: co_return co_await device_login(std::get<LoginArgs>(std::move(command)));
    case AuthVerb::Logout: co_return co_await auth_logout(std::get<LogoutArgs>(std::move(command)));
    case AuthVerb::Status: co_return co_await auth_status();
    case AuthVerb::Refresh: co_return co_await auth_refresh(std::get<RefreshArgs>(std::move(command)));
    case AuthVerb::TrustedIssuer:
      co_return co_await run_trusted_issuer_command(std::get<TrustedIssuerCommand>(std::move(command)));
    case AuthVerb::WorkloadBinding:
      co_return co_await run_workload_binding_command(std::get<WorkloadBindingCommand>(std::move(command)));
  }
  co_return 0;
}

}  // namespace velk::cli
