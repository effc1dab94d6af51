#pragma once

// The token endpoint's reply record.

#include <cstdint>
#include <optional>

#include "base/record/record.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "client/auth/token_grant.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// The token type of a reply; only "Bearer", compared exactly.
enum class AccessTokenType : std::uint8_t { Bearer };

const record::Enumeration<AccessTokenType>& describe(record::Tag<AccessTokenType>);

// Members with other names are skipped; the secrets are zeroed when released.
struct TokenResponse {
  net::SensitiveText access_token;
  AccessTokenType token_type = AccessTokenType::Bearer;
  std::uint64_t expires_in = 0;
  std::optional<net::SensitiveText> refresh_token;
  std::optional<TokenTypeIdentifier> issued_token_type;
};

const record::RecordSpec& describe(record::Tag<TokenResponse>);

}  // namespace velk::client
