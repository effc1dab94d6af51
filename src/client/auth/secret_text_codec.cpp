#include "client/auth/secret_text_codec.hpp"

#include <openssl/crypto.h>

#include <string>

namespace velk::client {

net::SensitiveText SecretTextCodec::read(record::Source& source) {
  std::string text = record::read_text(source);
  net::SensitiveText secret(text);
  OPENSSL_cleanse(text.data(), text.size());
  return secret;
}

}  // namespace velk::client
