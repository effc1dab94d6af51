#pragma once

// The part of every producer key that comes from the handle's client: its
// endpoint and a digest of its credential, never the credential itself.

#include <string>
#include <string_view>

#include "client/auth/token_state.hpp"

namespace velk::gandrel {

struct PoolKeyPrefix {
  std::string endpoint;
  std::string credential_fingerprint;
};

// The server URL with every trailing "/" removed.
std::string trim_endpoint(std::string_view url);

// The lowercase hex SHA-256 of the credential's secret text: the token or
// key of a plain credential, the label of a saved login (its tokens change
// with every renewal); for a credential acting for another subject, the
// subject token, the audience word ("gandrel" or "velk") and the actor's
// own fingerprint, in that order.
std::string credential_fingerprint(const client::TokenCredential& credential);

}  // namespace velk::gandrel
