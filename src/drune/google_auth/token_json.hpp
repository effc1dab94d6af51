#pragma once

// The one record of Google's credential JSON documents and of the replies of
// its token endpoint and metadata server: each member optional, other keys
// ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record/record.hpp"

namespace velk::drune {

struct TokenJson {
  std::optional<std::string> access_token;
  std::optional<std::uint64_t> expires_in;  // seconds
  std::optional<std::string> client_email;
  std::optional<std::string> token_uri;
  std::optional<std::string> private_key;  // PEM text

  TokenJson() = default;
  TokenJson(const TokenJson&) = default;
  TokenJson(TokenJson&&) noexcept = default;
  TokenJson& operator=(const TokenJson&) = default;
  TokenJson& operator=(TokenJson&&) noexcept = default;
  // The access token and the private key are overwritten with zeros.
  ~TokenJson();
};

const record::RecordSpec& describe(record::Tag<TokenJson>);

// Reads one strict JSON document; throws ReadError with its position.
TokenJson read_token_json(std::string_view text);

// Overwrites the whole buffer of the text with zeros and empties it.
void wipe_text(std::string& text) noexcept;

}  // namespace velk::drune
