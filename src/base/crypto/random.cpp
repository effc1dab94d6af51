#include "base/crypto/random.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "base/crypto/crypto_error.hpp"

namespace velk::crypto {

void fill_random(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
      throw openssl_error("random generator");
    }
    out = out.subspan(chunk);
  }
}

}  // namespace velk::crypto
