#include "client/auth/token_grant.hpp"

#include <openssl/crypto.h>

#include <utility>
#include <vector>

namespace velk::client {
namespace {

template <class... F>
struct GrantVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
GrantVisit(F...) -> GrantVisit<F...>;

// The byte serialisation of the form encoding: letters, digits and "*-._"
// kept, space as "+", every other byte as "%XX".
void grant_append_form_text(std::string& out, std::string_view text) {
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

// The form being written. It holds secrets, so it grows by hand: the buffer
// it leaves is zeroed before it is freed.
class GrantForm {
 public:
  void add(std::string_view name, std::string_view value) {
    const std::size_t longest = body_.size() + 2 + 3 * (name.size() + value.size());
    if (longest > body_.capacity()) {
      std::string grown;
      grown.reserve(2 * longest);
      grown.append(body_);
      OPENSSL_cleanse(body_.data(), body_.size());
      body_ = std::move(grown);
    }
    if (!body_.empty()) body_.push_back('&');
    grant_append_form_text(body_, name);
    body_.push_back('=');
    grant_append_form_text(body_, value);
  }
  template <class T, class Text>
  void add_optional(std::string_view name, const std::optional<T>& value, Text text) {
    if (value) add(name, text(*value));
  }
  std::string take() { return std::move(body_); }

 private:
  std::string body_;
};

}  // namespace

const record::Enumeration<TokenTypeIdentifier>& describe(record::Tag<TokenTypeIdentifier>) {
  static const record::Enumeration<TokenTypeIdentifier> spec(
      "TokenTypeIdentifier", {{TokenTypeIdentifier::AccessToken, "urn:ietf:params:oauth:token-type:access_token"},
                              {TokenTypeIdentifier::ApiKey, "urn:velk:oauth:token-type:api_key"}});
  return spec;
}

std::string_view token_type_identifier_text(TokenTypeIdentifier type) {
  return type == TokenTypeIdentifier::AccessToken ? "urn:ietf:params:oauth:token-type:access_token"
                                                  : "urn:velk:oauth:token-type:api_key";
}

std::string_view token_audience_text(TokenAudience audience) {
  return audience == TokenAudience::Velk ? "velk" : "gandrel";
}

std::string token_form_body(const TokenGrant& grant) {
  GrantForm form;
  form.add("client_id", "velk-cli");
  const auto as_is = [](std::string_view text) { return text; };
  std::visit(GrantVisit{
                 [&](const AuthorizationCodeGrant& g) {
                   form.add("grant_type", "authorization_code");
                   form.add("code", g.code);
                   form.add("redirect_uri", g.redirect_uri);
                   form.add("code_verifier", g.code_verifier);
                 },
                 [&](const RefreshTokenGrant& g) {
                   form.add("grant_type", "refresh_token");
                   form.add("refresh_token", g.refresh_token);
                 },
                 [&](const DeviceCodeGrant& g) {
                   form.add("grant_type", "urn:ietf:params:oauth:grant-type:device_code");
                   form.add("device_code", g.device_code);
                 },
                 [&](const TokenExchangeGrant& g) {
                   form.add("grant_type", "urn:ietf:params:oauth:grant-type:token-exchange");
                   form.add("subject_token", g.subject_token);
                   form.add("subject_token_type", token_type_identifier_text(g.subject_token_type));
                   form.add_optional("actor_token", g.actor_token, as_is);
                   form.add_optional("actor_token_type", g.actor_token_type, token_type_identifier_text);
                   form.add_optional("audience", g.audience, token_audience_text);
                 },
                 [&](const JwtBearerGrant& g) {
                   form.add("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer");
                   form.add("assertion", g.assertion);
                   form.add_optional("tenant", g.tenant, as_is);
                 },
             },
             grant);
  return form.take();
}

}  // namespace velk::client
