#include "cli/commands/auth_login.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "base/runtime/blocking_call.hpp"
#include "base/runtime/interrupt_signals.hpp"
#include "base/value/json.hpp"
#include "cli/commands/browser_launch.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/interrupt/interruptible_command.hpp"
#include "client/auth/oauth_client_flow.hpp"
#include "client/auth/token_endpoint.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_file.hpp"

namespace velk::cli {
namespace {

using std::chrono::seconds;

constexpr seconds kLongestBackoff{10};
constexpr seconds kSlowDownStep{5};

// What one poll of the token endpoint came to.
enum class PollStep : std::uint8_t { Pending, SlowDown, NoReply };

// The OAuth error word of a device-flow refusal, empty for any other error.
std::string device_error_word(const spec::VelkError& error) {
  if (error_code_str(error) != "VELK_AUTH_400_DEVICE_AUTHORIZATION") return {};
  const Json& details = error.details();
  if (!details.is_object()) return {};
  const auto found = details.find("error");
  return found != details.end() && found->is_string() ? found->get<std::string>() : std::string();
}

spec::VelkError expired_device_code() {
  return spec::VelkError(spec::VelkErrorKind::DeviceAuthorization, "This device code has expired.",
                         Json{{"error", "expired_token"}});
}

// Polls until the user approves (the token reply), or a refusal other than
// "authorization_pending" and "slow_down", or the deadline.
runtime::Task<client::TokenResponse> poll_device_token(const client::OAuthClient& oauth,
                                                       const client::DeviceAuthorization& started) {
  const auto deadline =
      std::chrono::steady_clock::now() + seconds(std::min<std::uint64_t>(started.expires_in, 100ULL * 365 * 24 * 3600));
  seconds interval(started.interval);
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) throw expired_device_code();
    PollStep step = PollStep::Pending;
    std::optional<net::HttpResponse> reply;
    try {
      reply = co_await client::send_device_token_poll(oauth, started.device_code.view());
    } catch (const client::ClientError& failure) {
      if (!std::holds_alternative<client::ClientError::Transport>(failure.failure())) throw;
      step = PollStep::NoReply;
    }
    if (reply) {
      try {
        co_return client::read_device_token_reply(*reply);
      } catch (const spec::VelkError& refusal) {
        const std::string word = device_error_word(refusal);
        if (word == "slow_down") {
          step = PollStep::SlowDown;
        } else if (word != "authorization_pending") {
          throw;
        }
      }
    }
    if (step == PollStep::NoReply) interval = std::min(interval * 2, kLongestBackoff);
    if (step == PollStep::SlowDown) interval += kSlowDownStep;
    co_await runtime::sleep_for(interval);
  }
}

client::SavedLogin login_from_reply(client::TokenResponse reply, std::string origin, std::string tenant) {
  if (!reply.refresh_token) {
    throw client::ClientError(client::ClientError::SavedLoginUnusable{
                                  "refresh_refused", "the server issued the login without a refresh token"})
        .to_velk_error();
  }
  return client::SavedLogin{
      .origin = std::move(origin),
      .tenant_key = std::move(tenant),
      .access_token = std::move(reply.access_token),
      .access_expires_at = client::expiry_from_expires_in(reply.expires_in, time::UtcInstant::now()),
      .refresh_token = std::move(*reply.refresh_token),
  };
}

}  // namespace

runtime::Task<std::uint8_t> device_login(LoginArgs args) {
  const std::string origin = accepted_server_origin(args.server.text);
  const std::filesystem::path home = cli_config_home();
  const client::OAuthClient oauth = cli_oauth_client(origin);

  client::DeviceAuthorization started;
  try {
    started = co_await client::request_device_authorization(oauth, args.tenant);
  } catch (const client::ClientError& failure) {
    throw failure.to_velk_error();
  }
  const std::string url = started.verification_uri_complete.value_or(started.verification_uri);
  std::cerr << "First copy your one-time code: " << started.user_code << "\nThen approve it and sign in to tenant "
            << args.tenant << " at:\n  " << url << "\n"
            << std::flush;
  if (!args.no_browser) {
    // Named: GCC 12 may destroy a temporary of a co_await expression twice.
    auto open = [url] { return open_in_browser(url); };
    const bool opened = co_await runtime::blocking_call(std::move(open));
    if (!opened) std::cerr << "Could not open a browser; open the URL above yourself.\n" << std::flush;
  }

  std::optional<client::TokenResponse> reply;
  try {
    runtime::InterruptSignals signals(co_await asio::this_coro::executor);
    reply = co_await runtime::run_until_interrupted(signals, poll_device_token(oauth, started));
  } catch (const client::ClientError& error) {
    throw error.to_velk_error();
  }
  if (!reply) {
    std::cerr << "Login cancelled.\n" << std::flush;
    co_return kInterruptedExitStatus;
  }
  client::SavedLogin login = login_from_reply(std::move(*reply), origin, args.tenant);
  const client::StoreFile credentials = client::StoreFile::credentials(home);
  const time::UtcInstant expires_at = login.access_expires_at;
  try {
    auto save = [credentials, login = std::move(login)] { client::save_login(credentials, login); };
    co_await runtime::blocking_call(std::move(save));
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
  const std::string expiry = utc_display_text(expires_at);
  std::cout << "Logged in to " << origin << " tenant " << args.tenant << ".\n"
            << "server:     " << origin << "\n"
            << "tenant:     " << args.tenant << "\n"
            << "expires_at: " << expiry << "\n"
            << std::flush;
  co_return 0;
}

}  // namespace velk::cli
