#pragma once

// The saved logins of the command line's browser login: the array of tables
// `logins` of credentials.toml, one entry per server origin and tenant.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time/utc_instant.hpp"
#include "client/home/store_file.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

struct SavedLogin {
  std::string origin;      // compared byte for byte
  std::string tenant_key;  // a tenant slug
  net::SensitiveText access_token;
  time::UtcInstant access_expires_at;  // written with "Z"
  net::SensitiveText refresh_token;
};

// What a listing shows of a login: never its tokens.
struct SavedLoginSummary {
  std::string server;
  std::string tenant;
  time::UtcInstant access_expires_at;
};
SavedLoginSummary summarize_saved_login(const SavedLogin& login);

// Every saved login in file order (none without the home or the file);
// takes no lock. One unreadable entry (a key missing or extra, a wrong type,
// a bad tenant key or expiry) fails the whole list with ClientError
// "corrupt": the path followed by " has saved logins that do not decode".
std::vector<SavedLogin> load_saved_logins(const StoreFile& file);

// Replaces the stored list (an empty one removes `logins`), keeping the
// rest of the file. The caller holds the store lock.
void write_saved_logins(const StoreFile& file, const std::vector<SavedLogin>& logins);

// Under the store lock: drops the entries of the login's origin and tenant
// key and appends the login at the end.
void save_login(const StoreFile& file, const SavedLogin& login);

// The last login of the origin (and, when given, of the tenant key); nothing
// when the origin has none. A tenant key that no login of the origin
// carries is ClientError "tenant_mismatch". Takes no lock.
std::optional<SavedLogin> find_saved_login(const StoreFile& file, std::string_view origin,
                                           std::optional<std::string_view> tenant_key);

// Finds the login as find_saved_login does, then under the store lock
// removes the first entry of its origin and tenant key and returns it;
// nothing when there was none (or another process removed it meanwhile).
std::optional<SavedLogin> remove_saved_login(const StoreFile& file, std::string_view origin,
                                             std::optional<std::string_view> tenant_key);

}  // namespace velk::client
