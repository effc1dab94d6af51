#include "base/crypto/crypto_error.hpp"

#include <openssl/err.h>

#include "base/error/failure_report.hpp"

namespace velk::crypto {

CryptoError openssl_error(const std::string& operation) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return CryptoError(operation + " failed");
  char reason[256];
  ERR_error_string_n(code, reason, sizeof reason);
  return CryptoError(operation + " failed: " + reason);
}

FailureReport CryptoError::report() const { return internal_report(what()); }

}  // namespace velk::crypto
