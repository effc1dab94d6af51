#pragma once

// The grants the client posts to the platform's token endpoint, and their
// form encoding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/record/record.hpp"

namespace velk::client {

// Token type identifiers of RFC 8693 that the platform knows.
enum class TokenTypeIdentifier : std::uint8_t { AccessToken, ApiKey };

const record::Enumeration<TokenTypeIdentifier>& describe(record::Tag<TokenTypeIdentifier>);
std::string_view token_type_identifier_text(TokenTypeIdentifier type);

// The service a token exchange asks a token for.
enum class TokenAudience : std::uint8_t { Velk, Gandrel };

std::string_view token_audience_text(TokenAudience audience);

// The grants' texts belong to the caller; a grant only points at them.
struct AuthorizationCodeGrant {
  std::string_view code;
  std::string_view redirect_uri;
  std::string_view code_verifier;
};
struct RefreshTokenGrant {
  std::string_view refresh_token;
};
struct DeviceCodeGrant {
  std::string_view device_code;
};
// RFC 8693.
struct TokenExchangeGrant {
  std::string_view subject_token;
  TokenTypeIdentifier subject_token_type = TokenTypeIdentifier::AccessToken;
  std::optional<std::string_view> actor_token;
  std::optional<TokenTypeIdentifier> actor_token_type;
  std::optional<TokenAudience> audience;
};
// RFC 7523.
struct JwtBearerGrant {
  std::string_view assertion;
  std::optional<std::string_view> tenant;
};

using TokenGrant =
    std::variant<AuthorizationCodeGrant, RefreshTokenGrant, DeviceCodeGrant, TokenExchangeGrant, JwtBearerGrant>;

// The application/x-www-form-urlencoded body of a grant: client_id
// "velk-cli", grant_type, then the grant's members in order, absent ones
// left out. The caller overwrites it with zeros when done: it holds secrets.
std::string token_form_body(const TokenGrant& grant);

}  // namespace velk::client
