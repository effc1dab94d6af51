#include "cli/commands/verb_tables.hpp"

namespace velk::cli {
namespace {

using args::ArgSpec;
using args::RecordArgs;
using args::SubcommandArgs;
using args::ValueKind;

constexpr ArgSpec auth_text_option(std::string_view id, std::string_view value_name, bool required,
                                   std::string_view help) {
  return {.id = id, .value_name = value_name, .required = required, .help = help};
}

const RecordArgs<AccessTokenArgs>& access_token_args() {
  static const auto table = RecordArgs<AccessTokenArgs>().field<&AccessTokenArgs::server>(
      {.id = "server",
       .env = kServerUrlEnv,
       .help = "Velk server base URL. The credential resolves from the ambient chain (`VELK_ACCESS_TOKEN`, workload "
               "identity, `VELK_API_KEY`, or the saved login), never from an argument"});
  return table;
}

const RecordArgs<IssueKeyArgs>& issue_key_args() {
  static const auto table =
      RecordArgs<IssueKeyArgs>()
          .field<&IssueKeyArgs::kind>(auth_text_option(
              "kind", "KIND", true, "Card kind, spelled as the contract spells it (e.g. `Service`, `Agent`)"))
          .field<&IssueKeyArgs::name>(auth_text_option("name", "NAME", true, "Card name"))
          .field<&IssueKeyArgs::version>(auth_text_option("version", "VERSION", true, "Card version (e.g. 1.0.0)"))
          .field<&IssueKeyArgs::space>(auth_text_option("space", "SPACE", true, "Card space"))
          .field<&IssueKeyArgs::label>(
              auth_text_option("label", "TEXT", false, "Optional label stored with the key row"))
          .field<&IssueKeyArgs::expires_in_seconds>({.id = "expires_in_seconds",
                                                     .kind = ValueKind::U32,
                                                     .value_name = "SECS",
                                                     .help = "Optional TTL override in seconds"})
          .field<&IssueKeyArgs::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const RecordArgs<LoginArgs>& login_args() {
  static const auto table =
      RecordArgs<LoginArgs>()
          .field<&LoginArgs::server>(server_url_option("Velk server base URL"))
          .field<&LoginArgs::tenant>({.id = "tenant",
                                      .kind = ValueKind::TenantSlug,
                                      .value_name = "KEY",
                                      .required = true,
                                      .env = "VELK_TENANT",
                                      .help = "Route key (slug) of the tenant to sign in to"})
          .field<&LoginArgs::no_browser>({.id = "no_browser",
                                          .kind = ValueKind::Flag,
                                          .help = "Print the verification URL without opening a browser"});
  return table;
}

const RecordArgs<LogoutArgs>& logout_args() {
  static const auto table =
      RecordArgs<LogoutArgs>()
          .field<&LogoutArgs::server>(server_url_option("Velk server base URL of the login to end"))
          .field<&LogoutArgs::tenant>(
              {.id = "tenant",
               .value_name = "KEY",
               .env = "VELK_TENANT",
               .help = "Tenant route key of the login to end; defaults to the most recent login for the server"});
  return table;
}

const RecordArgs<RefreshArgs>& refresh_args() {
  static const auto table = RecordArgs<RefreshArgs>().field<&RefreshArgs::server>(
      server_url_option("Velk server base URL. The refresh token is read from `VELK_REFRESH_TOKEN`"));
  return table;
}

const RecordArgs<TrustedIssuerAddArgs>& trusted_issuer_add_args() {
  using Add = TrustedIssuerAddArgs;
  static const auto table =
      RecordArgs<Add>()
          .field<&Add::issuer>(auth_text_option("issuer", "URL", true, "Trusted OIDC issuer URL"))
          .field<&Add::expected_audience>(
              auth_text_option("expected_audience", "AUD", true, "Expected audience for tokens from this issuer"))
          .field<&Add::client_id>(auth_text_option("client_id", "ID", true, "Client ID Velk presents to the issuer"))
          .field<&Add::client_auth>(
              auth_text_option("client_auth", "METHOD", true,
                               "How Velk authenticates to the issuer (SecretBasic, SecretPost, PrivateKeyJwt, Public)"))
          .field<&Add::client_secret_file>(
              {.id = "client_secret_file",
               .kind = ValueKind::Path,
               .value_name = "PATH",
               .help = "Read the client secret (required for SecretBasic and SecretPost) from a file, trailing "
                       "newline trimmed. Without it the secret is read from `VELK_ISSUER_CLIENT_SECRET`"})
          .field<&Add::claim_subject>(
              auth_text_option("claim_subject", "CLAIM", true, "Claim path that yields the principal subject"))
          .field<&Add::claim_email>(
              auth_text_option("claim_email", "CLAIM", false, "Optional claim path that yields the principal email"))
          .field<&Add::claim_groups>(
              auth_text_option("claim_groups", "CLAIM", false, "Optional claim path that yields the principal groups"))
          .field<&Add::default_roles>({.id = "default_roles",
                                       .value_name = "ROLE",
                                       .flag = "default-role",
                                       .repeated = true,
                                       .help = "Role granted to every principal from this issuer. Repeatable; "
                                               "omitted, the server grants `viewer`"})
          .field<&Add::group_roles>(
              {.id = "group_roles",
               .value_name = "GROUP=ROLE",
               .flag = "group-role",
               .repeated = true,
               .help = "Map an issuer group to a Velk role, as `group=role`. Repeatable; the same group may be "
                       "given multiple times to grant multiple roles"})
          .field<&Add::principal_kind>(
              auth_text_option("principal_kind", "KIND", true,
                               "Principal kind the issuer's tokens represent. Only `Workload` is accepted: human "
                               "sign-in is configured through the tenant connection API "
                               "(`/v1/identity/oidc/candidate`), so `Human` is refused before any IO"))
          .field<&Add::jwks_ttl_secs>({.id = "jwks_ttl_secs",
                                       .kind = ValueKind::U64,
                                       .value_name = "SECS",
                                       .help = "JWKS key-cache TTL override in seconds"})
          .field<&Add::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const RecordArgs<TrustedIssuerListArgs>& trusted_issuer_list_args() {
  static const auto table =
      RecordArgs<TrustedIssuerListArgs>().field<&TrustedIssuerListArgs::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const RecordArgs<TrustedIssuerRmArgs>& trusted_issuer_rm_args() {
  static const auto table =
      RecordArgs<TrustedIssuerRmArgs>()
          .field<&TrustedIssuerRmArgs::issuer>(auth_text_option("issuer", "URL", true, "Trusted issuer URL to remove"))
          .field<&TrustedIssuerRmArgs::cascade>(
              {.id = "cascade", .kind = ValueKind::Flag, .help = "Remove even if live workload bindings exist"})
          .field<&TrustedIssuerRmArgs::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const SubcommandArgs<TrustedIssuerCommand>& trusted_issuer_commands() {
  static const auto table =
      SubcommandArgs<TrustedIssuerCommand>()
          .record<TrustedIssuerVerb::Add>("add", "Register a trusted OIDC issuer (POST /v1/admin/trusted-issuers)",
                                          trusted_issuer_add_args())
          .record<TrustedIssuerVerb::List>("list", "List trusted OIDC issuers (GET /v1/admin/trusted-issuers)",
                                           trusted_issuer_list_args())
          .record<TrustedIssuerVerb::Rm>(
              "rm", "Remove a trusted OIDC issuer (DELETE /v1/admin/trusted-issuers?issuer=&cascade=)",
              trusted_issuer_rm_args());
  return table;
}

const RecordArgs<WorkloadBindingAddArgs>& workload_binding_add_args() {
  using Add = WorkloadBindingAddArgs;
  static const auto table =
      RecordArgs<Add>()
          .field<&Add::issuer>(auth_text_option("issuer", "URL", true, "Trusted issuer URL the binding belongs to"))
          .field<&Add::subject>(auth_text_option("subject", "SUBJECT", true, "Token subject the binding matches"))
          .field<&Add::audience>(auth_text_option("audience", "AUD", false, "Optional audience constraint"))
          .field<&Add::card>(auth_text_option("card", "CARD_REF", true,
                                              "Card the bound workload acts as (space/kind/name@version[#uid])"))
          .field<&Add::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const RecordArgs<WorkloadBindingListArgs>& workload_binding_list_args() {
  using List = WorkloadBindingListArgs;
  static const auto table =
      RecordArgs<List>()
          .field<&List::issuer>(auth_text_option("issuer", "URL", false, "Filter by issuer URL"))
          .field<&List::subject>(auth_text_option("subject", "SUBJECT", false, "Filter by subject"))
          .field<&List::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const RecordArgs<WorkloadBindingRmArgs>& workload_binding_rm_args() {
  using Rm = WorkloadBindingRmArgs;
  static const auto table =
      RecordArgs<Rm>()
          .field<&Rm::issuer>(auth_text_option("issuer", "URL", true, "Trusted issuer URL of the binding to remove"))
          .field<&Rm::subject>(auth_text_option("subject", "SUBJECT", true, "Subject of the binding to remove"))
          .field<&Rm::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const SubcommandArgs<WorkloadBindingCommand>& workload_binding_commands() {
  static const auto table =
      SubcommandArgs<WorkloadBindingCommand>()
          .record<WorkloadBindingVerb::Add>("add", "Create a workload binding (POST /v1/admin/workload-bindings)",
                                            workload_binding_add_args())
          .record<WorkloadBindingVerb::List>("list", "List workload bindings (GET /v1/admin/workload-bindings)",
                                             workload_binding_list_args())
          .record<WorkloadBindingVerb::Rm>("rm", "Remove a workload binding (DELETE /v1/admin/workload-bindings)",
                                           workload_binding_rm_args());
  return table;
}

}  // namespace

ArgSpec server_url_option(std::string_view help) {
  return {.id = "server",
          .kind = ValueKind::Url,
          .value_name = "URL",
          .required = true,
          .env = kServerUrlEnv,
          .help = help};
}

const SubcommandArgs<AuthCommand>& auth_commands() {
  static const auto table =
      SubcommandArgs<AuthCommand>()
          .record<AuthVerb::AccessToken>("access-token",
                                         "Print the current Velk access token and a newline, nothing else, for "
                                         "`apiKeyHelper`-style tools and shells",
                                         access_token_args())
          .record<AuthVerb::IssueKey>("issue-key", "Issue an API key bound to a card ref (POST /auth/issue-key)",
                                      issue_key_args())
          .record<AuthVerb::Login>("login",
                                   "Sign in to a tenant through the browser and save the Velk user login every local "
                                   "SDK uses; no token is printed",
                                   login_args())
          .record<AuthVerb::Logout>(
              "logout", "End a saved login: delete it locally, then revoke it on the server best-effort", logout_args())
          .bare<AuthVerb::Status>("status", "Show saved logins (server, tenant, expiry) without tokens")
          .record<AuthVerb::Refresh>(
              "refresh", "Rotate a Velk refresh token and print the new access and refresh tokens", refresh_args())
          .group<AuthVerb::TrustedIssuer>("trusted-issuer", "Manage trusted OIDC issuers (add, list, rm)",
                                          trusted_issuer_commands())
          .group<AuthVerb::WorkloadBinding>("workload-binding", "Manage workload bindings (add, list, rm)",
                                            workload_binding_commands());
  return table;
}

}  // namespace velk::cli
