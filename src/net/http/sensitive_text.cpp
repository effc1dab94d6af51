#include "net/http/sensitive_text.hpp"

#include <openssl/crypto.h>

namespace velk::net {

SensitiveText& SensitiveText::operator=(const SensitiveText& other) {
  if (this != &other) {
    wipe();
    text_ = other.text_;
  }
  return *this;
}

SensitiveText& SensitiveText::operator=(SensitiveText&& other) noexcept {
  if (this != &other) {
    wipe();
    text_ = std::move(other.text_);
    other.wipe();
  }
  return *this;
}

void SensitiveText::wipe() noexcept {
  // The whole buffer: a short text lives in the object itself and a move
  // copies it out without clearing it.
  OPENSSL_cleanse(text_.data(), text_.capacity());
  text_.clear();
}

}  // namespace velk::net
