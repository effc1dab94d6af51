#include "base/crypto/rsa_signature.hpp"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <utility>

#include "base/crypto/crypto_error.hpp"

namespace velk::crypto {
namespace {

struct RsaBioFree {
  void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
struct RsaPkeyFree {
  void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct RsaMdContextFree {
  void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
using RsaPkeyHandle = std::unique_ptr<EVP_PKEY, RsaPkeyFree>;

// One PEM block: its label and its decoded content, cleared when released.
struct RsaPemBlock {
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  RsaPemBlock() = default;
  RsaPemBlock(const RsaPemBlock&) = delete;
  RsaPemBlock& operator=(const RsaPemBlock&) = delete;
  ~RsaPemBlock() {
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_clear_free(data, static_cast<std::size_t>(length));
  }
};

RsaPkeyHandle rsa_decoded_key(const std::string& label, const unsigned char* der, long length) {
  const unsigned char* cursor = der;
  if (label == "RSA PRIVATE KEY") return RsaPkeyHandle(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &cursor, length));
  if (label == "RSA PUBLIC KEY") return RsaPkeyHandle(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, length));
  if (label == "PRIVATE KEY") return RsaPkeyHandle(d2i_AutoPrivateKey(nullptr, &cursor, length));
  if (label == "PUBLIC KEY") return RsaPkeyHandle(d2i_PUBKEY(nullptr, &cursor, length));
  X509* certificate = d2i_X509(nullptr, &cursor, length);
  if (certificate == nullptr) return nullptr;
  RsaPkeyHandle key(X509_get_pubkey(certificate));
  X509_free(certificate);
  return key;
}

bool rsa_is_private_label(const std::string& label) { return label == "RSA PRIVATE KEY" || label == "PRIVATE KEY"; }

}  // namespace

RsaKey RsaKey::from_pem(std::string_view pem) {
  const std::unique_ptr<BIO, RsaBioFree> input(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!input) throw openssl_error("reading the PEM text");
  RsaPemBlock block;
  if (PEM_read_bio(input.get(), &block.name, &block.header, &block.data, &block.length) != 1) {
    throw openssl_error("reading the PEM text");
  }
  const std::string label(block.name);
  const bool known =
      rsa_is_private_label(label) || label == "RSA PUBLIC KEY" || label == "PUBLIC KEY" || label == "CERTIFICATE";
  if (!known) throw CryptoError("the PEM block \"" + label + "\" holds no RSA key");
  RsaPkeyHandle key = rsa_decoded_key(label, block.data, block.length);
  if (!key) throw openssl_error("decoding the " + label + " block");
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
    throw CryptoError("the " + label + " block holds a key of another algorithm than RSA");
  }
  return RsaKey(key.release(), rsa_is_private_label(label));
}

RsaKey::RsaKey(RsaKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)), is_private_(other.is_private_) {}

RsaKey& RsaKey::operator=(RsaKey&& other) noexcept {
  if (this != &other) {
    EVP_PKEY_free(key_);
    key_ = std::exchange(other.key_, nullptr);
    is_private_ = other.is_private_;
  }
  return *this;
}

RsaKey::~RsaKey() { EVP_PKEY_free(key_); }

std::vector<std::uint8_t> RsaKey::sign_rs256(std::string_view message) const {
  if (!is_private_) throw CryptoError("a public key cannot sign");
  const std::unique_ptr<EVP_MD_CTX, RsaMdContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_) != 1) {
    throw openssl_error("starting the RS256 signature");
  }
  std::size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  if (EVP_DigestSign(context.get(), nullptr, &length, bytes, message.size()) != 1) {
    throw openssl_error("sizing the RS256 signature");
  }
  std::vector<std::uint8_t> signature(length);
  if (EVP_DigestSign(context.get(), signature.data(), &length, bytes, message.size()) != 1) {
    throw openssl_error("making the RS256 signature");
  }
  signature.resize(length);
  return signature;
}

}  // namespace velk::crypto
