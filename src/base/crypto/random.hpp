#pragma once

#include <cstdint>
#include <span>

namespace velk::crypto {

// Fills `out` from the cryptographically secure random generator.
// Throws CryptoError when the generator fails.
void fill_random(std::span<std::uint8_t> out);

}  // namespace velk::crypto
