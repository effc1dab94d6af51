#pragma once

// RSA keys read from PEM text, and RS256 signatures (RSASSA-PKCS1-v1_5 with
// SHA-256) made with them (OpenSSL).

#include <cstdint>
#include <string_view>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace velk::crypto {

class RsaKey {
 public:
  // The key of the first PEM block of the text: "RSA PRIVATE KEY" (PKCS#1),
  // "PRIVATE KEY" (PKCS#8), "RSA PUBLIC KEY" (PKCS#1), "PUBLIC KEY"
  // (SubjectPublicKeyInfo) or "CERTIFICATE" (its subject's key). Throws
  // CryptoError when there is no readable block, the label is another, the
  // content does not decode, or the key is not an RSA key.
  static RsaKey from_pem(std::string_view pem);

  RsaKey(RsaKey&& other) noexcept;
  RsaKey& operator=(RsaKey&& other) noexcept;
  RsaKey(const RsaKey&) = delete;
  RsaKey& operator=(const RsaKey&) = delete;
  // OpenSSL clears the private numbers when it frees them.
  ~RsaKey();

  // The RS256 signature of the message. Throws CryptoError, for a public
  // key (or a certificate's) too.
  std::vector<std::uint8_t> sign_rs256(std::string_view message) const;

 private:
  RsaKey(EVP_PKEY* key, bool is_private) noexcept : key_(key), is_private_(is_private) {}

  EVP_PKEY* key_;
  bool is_private_;
};

}  // namespace velk::crypto
