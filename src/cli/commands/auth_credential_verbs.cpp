#include "cli/commands/auth_credential_verbs.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/blocking_call.hpp"
#include "cli/commands/cli_client.hpp"
#include "client/auth/oauth_client_flow.hpp"
#include "client/auth/oauth_error_reply.hpp"
#include "client/auth/oauth_form.hpp"
#include "client/home/env_source.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_file.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kRevocationPath = "/auth/revoke";

// Runs store work on the blocking pool; its ClientError becomes the
// command's.
template <class Function>
runtime::Task<std::invoke_result_t<Function&>> store_call(Function function) {
  try {
    co_return co_await runtime::blocking_call(std::move(function));
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
}

// The refusal of a revocation, or nothing when the server confirmed it.
runtime::Task<std::optional<spec::VelkError>> revoke_refresh_token(std::string origin,
                                                                   net::SensitiveText refresh_token) {
  std::optional<spec::VelkError> refusal;
  try {
    const client::OAuthClient oauth = cli_oauth_client(std::move(origin));
    client::OAuthForm form;
    form.add("client_id", client::kOAuthClientId);
    form.add("token", refresh_token.view());
    form.add("token_type_hint", "refresh_token");
    std::string body = form.take();
    const net::HttpResponse reply = co_await client::send_oauth_request(oauth, kRevocationPath, std::move(body));
    if (reply.status >= 200 && reply.status <= 299) co_return std::nullopt;
    client::throw_oauth_refusal(reply.body);
  } catch (const client::ClientError& error) {
    refusal = error.to_velk_error();
  } catch (const spec::VelkError& error) {
    refusal = error;
  }
  co_return refusal;
}

}  // namespace

runtime::Task<std::uint8_t> auth_status() {
  const client::StoreFile credentials = client::StoreFile::credentials(cli_config_home());
  // Work and arguments named: GCC 12 may destroy a temporary of a co_await
  // expression twice.
  auto load = [credentials] { return client::load_saved_logins(credentials); };
  const std::vector<client::SavedLogin> logins = co_await store_call(std::move(load));
  if (logins.empty()) {
    std::cout << "No saved logins. Run `velk auth login --server URL --tenant KEY`.\n";
  }
  for (const client::SavedLogin& login : logins) {
    const client::SavedLoginSummary summary = client::summarize_saved_login(login);
    std::cout << "server:     " << summary.server << "\n"
              << "tenant:     " << summary.tenant << "\n"
              << "expires_at: " << utc_display_text(summary.access_expires_at) << "\n";
  }
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> auth_logout(LogoutArgs args) {
  const std::string origin = accepted_server_origin(args.server.text);
  const client::StoreFile credentials = client::StoreFile::credentials(cli_config_home());
  auto remove = [credentials, origin, tenant = args.tenant] {
    return client::remove_saved_login(credentials, origin, tenant);
  };
  std::optional<client::SavedLogin> removed = co_await store_call(std::move(remove));
  if (!removed) {
    std::cout << "No saved login for " << origin << ".\n" << std::flush;
    co_return 0;
  }
  std::string revoked_origin = origin;
  const std::optional<spec::VelkError> refusal =
      co_await revoke_refresh_token(std::move(revoked_origin), std::move(removed->refresh_token));
  if (refusal) {
    std::cerr << "warning: the server did not confirm revocation (" << refusal->text()
              << "); the saved login was removed locally, but its refresh token stays valid on the server until it "
                 "expires\n"
              << std::flush;
  }
  std::cout << "Logged out of " << origin << " tenant " << removed->tenant_key << ".\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> auth_refresh(RefreshArgs args) {
  std::optional<std::string> value = client::EnvSource::process().get("VELK_REFRESH_TOKEN");
  if (!value) throw CliError(CliErrorKind::NoRefreshToken, {});
  const net::SensitiveText refresh_token(*value);
  std::fill(value->begin(), value->end(), '\0');
  const std::string origin = accepted_server_origin(args.server.text);
  client::TokenResponse reply;
  try {
    const client::OAuthClient oauth = cli_oauth_client(origin);
    reply = co_await client::request_refresh_grant(oauth, refresh_token.view());
  } catch (const client::ClientError& error) {
    throw error.to_velk_error();
  }
  std::cout << "access_token:  " << reply.access_token.view() << "\n";
  if (reply.refresh_token) std::cout << "refresh_token: " << reply.refresh_token->view() << "\n";
  std::cout << "expires_in:    " << reply.expires_in << "\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> auth_access_token(AccessTokenArgs args) {
  const client::VelkClient client = build_cli_client(args.server);
  const net::SensitiveText token = co_await client::client_access_token(client);
  std::cout << token.view() << "\n" << std::flush;
  co_return 0;
}

}  // namespace velk::cli
