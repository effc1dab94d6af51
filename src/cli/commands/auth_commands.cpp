#include "cli/commands/auth_commands.hpp"

#include <stdexcept>
#include <variant>

#include "cli/commands/auth_credential_verbs.hpp"
#include "cli/commands/auth_login.hpp"
#include "cli/commands/issue_key_command.hpp"

namespace velk::cli {

bool auth_command_has_body(const AuthCommand& command) {
  return !std::holds_alternative<TrustedIssuerCommand>(command) &&
         !std::holds_alternative<WorkloadBindingCommand>(command);
}

runtime::Task<std::uint8_t> run_auth_command(AuthCommand command) {
  switch (static_cast<AuthVerb>(command.index())) {
    case AuthVerb::AccessToken: co_return co_await auth_access_token(std::get<AccessTokenArgs>(std::move(command)));
    case AuthVerb::IssueKey: co_return co_await issue_key_command(std::get<IssueKeyArgs>(std::move(command)));
    case AuthVerb::Login: co_return co_await device_login(std::get<LoginArgs>(std::move(command)));
    case AuthVerb::Logout: co_return co_await auth_logout(std::get<LogoutArgs>(std::move(command)));
    case AuthVerb::Status: co_return co_await auth_status();
    case AuthVerb::Refresh: co_return co_await auth_refresh(std::get<RefreshArgs>(std::move(command)));
    case AuthVerb::TrustedIssuer:
    case AuthVerb::WorkloadBinding: break;
  }
  throw std::logic_error("run_auth_command: a verb without a body here");
}

}  // namespace velk::cli
