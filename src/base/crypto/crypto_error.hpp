#pragma once

#include <stdexcept>
#include <string>

namespace velk::crypto {

// A failure of the cryptography provider (OpenSSL); the text names the
// operation and carries the provider's own reason.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds a CryptoError for `operation` from OpenSSL's error queue, which it
// empties.
CryptoError openssl_error(const std::string& operation);

}  // namespace velk::crypto
