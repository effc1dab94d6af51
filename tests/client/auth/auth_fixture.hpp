#pragma once

// What the token suites share: one loopback auth peer per suite, clients of
// it whose settings come from a fixed environment, and saved logins written
// into a temporary configuration home.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/time/rfc3339_format.hpp"
#include "base/time/utc_instant.hpp"
#include "client/config/credential_chain.hpp"
#include "client/error/client_error.hpp"
#include "client/home/temp_home.hpp"
#include "support/platform_peer.hpp"

namespace velk::client::testing {

class AuthPeerTest : public PlatformPeerSuite<"platform_auth"> {
 protected:
  static ClientConfig config_of(std::map<std::string, std::string> env) {
    return resolve_client_config(EnvSource::fixed(std::move(env)), {}, peer_->origin());
  }
  // The token state a client of this configuration gets.
  static std::shared_ptr<TokenState> state_of(const ClientConfig& config) {
    return read_default_credentials(config, credential_chain(config),
                                    std::make_shared<PlatformHttp>(net::HttpClientOptions{peer_->server().ca_file()}));
  }
  static OAuthClient oauth() {
    return OAuthClient{peer_->origin(), std::chrono::milliseconds(10'000),
                       std::make_shared<PlatformHttp>(net::HttpClientOptions{peer_->server().ca_file()})};
  }
  static std::string current(TokenState& state) { return std::string(block(current_access_token(state)).view()); }
  static std::string refresh(TokenState& state) { return std::string(block(refresh_access_token(state)).view()); }
  static Json token_requests() { return peer_->requests_to("POST", "/auth/token"); }
};

// One [[logins]] entry of credentials.toml.
inline std::string login_entry(std::string_view origin, std::string_view tenant, std::string_view access_token,
                               time::UtcInstant expires_at, std::string_view refresh_token) {
  return "[[logins]]\norigin = \"" + std::string(origin) + "\"\ntenant_key = \"" + std::string(tenant) +
         "\"\naccess_token = \"" + std::string(access_token) + "\"\naccess_expires_at = \"" +
         time::rfc3339_z_text(expires_at) + "\"\nrefresh_token = \"" + std::string(refresh_token) + "\"\n";
}

// Now plus the seconds.
inline time::UtcInstant seconds_from_now(std::int64_t seconds) {
  const time::UtcInstant now = time::UtcInstant::now();
  return {now.seconds + seconds, now.nanos};
}

// "reason: detail" of a SavedLoginUnusable, the display text of any other
// client failure, the code of a platform error, or "token <t>".
template <class Action>
std::string token_outcome(Action&& action) {
  try {
    return "token " + action();
  } catch (const ClientError& error) {
    if (const auto* unusable = std::get_if<ClientError::SavedLoginUnusable>(&error.failure())) {
      return unusable->reason + ": " + unusable->detail;
    }
    return error.what();
  } catch (const spec::VelkError& error) {
    return std::string(spec::error_code_str(error)) + " " + error.message();
  }
}

}  // namespace velk::client::testing
