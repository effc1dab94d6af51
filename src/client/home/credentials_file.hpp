#pragma once

// The default profile of credentials.toml: the home's API key and the access
// token last minted from it.

#include <optional>
#include <string_view>

#include "base/time/utc_instant.hpp"
#include "client/home/store_file.hpp"
#include "client/home/toml_document.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// The table `default` ([default] or an inline table). An empty api_key
// counts as none.
struct DefaultProfile {
  std::optional<net::SensitiveText> api_key;
  std::optional<net::SensitiveText> access_token;
  std::optional<time::UtcInstant> access_expires_at;
};

// The document seen as its default profile alone; other keys are ignored.
struct DefaultProfileFile {
  std::optional<DefaultProfile> default_profile;
};

// The default profile of a TOML text; nothing when the text is not TOML,
// a key of the profile has a wrong type, or the expiry is not an RFC 3339
// text in a TOML string.
std::optional<DefaultProfileFile> read_default_profile_file(std::string_view text);

// The credential chain's view: the default profile's api_key alone (absent
// or empty: none). Nothing when the text is not TOML or `default` or its
// api_key has a wrong type; other keys are never looked at.
struct CredentialsFile {
  std::optional<net::SensitiveText> default_api_key;
};
std::optional<CredentialsFile> read_credentials_file(std::string_view text);

// The API key of a loaded credentials.toml; ClientError "corrupt"
// "credentials.toml has an invalid default profile" when its default profile
// does not read.
std::optional<net::SensitiveText> read_default_api_key(const TomlDocument& document);

// Under the store lock, stores the token minted from `api_key` and its
// expiry (written as "...+00:00") in the default profile, only when that
// profile holds exactly this api_key; otherwise writes nothing. Existing
// keys keep their place; missing ones go at the end of the table.
void store_default_access_token(const StoreFile& file, std::string_view api_key, std::string_view access_token,
                                time::UtcInstant access_expires_at);

// The stored default API key, read under the store lock of the home that
// the process environment names (config.toml must pass the store checks
// too). ClientError ConfigInvalid "config_home" without a home.
std::optional<net::SensitiveText> load_credentials_file();

}  // namespace velk::client
