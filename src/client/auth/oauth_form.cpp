#include "client/auth/oauth_form.hpp"

#include <openssl/crypto.h>

#include <utility>

namespace velk::client {
namespace {

void form_append_text(std::string& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                      byte == '*' || byte == '-' || byte == '.' || byte == '_';
    if (kept) {
      out.push_back(c);
    } else if (byte == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0x0F]);
    }
  }
}

}  // namespace

void OAuthForm::add(std::string_view name, std::string_view value) {
  const std::size_t longest = body_.size() + 2 + 3 * (name.size() + value.size());
  if (longest > body_.capacity()) {
    std::string grown;
    grown.reserve(2 * longest);
    grown.append(body_);
    OPENSSL_cleanse(body_.data(), body_.size());
    body_ = std::move(grown);
  }
  if (!body_.empty()) body_.push_back('&');
  form_append_text(body_, name);
  body_.push_back('=');
  form_append_text(body_, value);
}

}  // namespace velk::client
