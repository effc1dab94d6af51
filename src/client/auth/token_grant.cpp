#include "client/auth/token_grant.hpp"

#include "client/auth/oauth_form.hpp"

namespace velk::client {
namespace {

template <class... F>
struct GrantVisit : F... {
  using F::operator()...;
};

template <class T, class Text>
void grant_add_optional(OAuthForm& form, std::string_view name, const std::optional<T>& value, Text text) {
  if (value) form.add(name, text(*value));
}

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
  OAuthForm form;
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
                   grant_add_optional(form, "actor_token", g.actor_token, as_is);
                   grant_add_optional(form, "actor_token_type", g.actor_token_type, token_type_identifier_text);
                   grant_add_optional(form, "audience", g.audience, token_audience_text);
                 },
                 [&](const JwtBearerGrant& g) {
                   form.add("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer");
                   form.add("assertion", g.assertion);
                   grant_add_optional(form, "tenant", g.tenant, as_is);
                 },
             },
             grant);
  return form.take();
}

}  // namespace velk::client
