#pragma once

// The Ed25519 signature over a release's checksum list.

#include <array>
#include <cstdint>
#include <string_view>

namespace velk::cli {

using ReleaseKey = std::array<std::uint8_t, 32>;

// The raw key of a PEM "PUBLIC KEY" document for Ed25519. Throws the Io
// CliError when the document is not one.
ReleaseKey decode_release_key_pem(std::string_view pem);

// Whether `signature` (64 bytes) is the key's Ed25519 signature of `message`.
bool verify_release_signature(const ReleaseKey& key, std::string_view message, std::string_view signature);

}  // namespace velk::cli
