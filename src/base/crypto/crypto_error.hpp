#pragma once

#include <stdexcept>
#include <string>

#include "base/failure/failure.hpp"

namespace velk::crypto {

// A failure of the cryptography provider (OpenSSL); the text names the
// operation and carries the provider's own reason.
class CryptoError : public velk::Failure {
 public:
  using velk::Failure::Failure;
  FailureReport report() const override;
};

// Builds a CryptoError for `operation` from OpenSSL's error queue, which it
// empties.
CryptoError openssl_error(const std::string& operation);

}  // namespace velk::crypto
