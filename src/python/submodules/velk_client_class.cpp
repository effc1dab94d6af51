#include "python/submodules/velk_client_class.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/runtime/task.hpp"
#include "base/text/unicode_space.hpp"
#include "client/auth/token_grant.hpp"
#include "client/config/client_config.hpp"
#include "client/config/global_config.hpp"
#include "client/error/client_error.hpp"
#include "client/home/env_source.hpp"
#include "net/http/sensitive_text.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/python_calls.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/submodules.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// A secret text argument: the str's UTF-8 text straight into a text that is
// zeroed when released, with no other native copy.
template <>
struct FromPython<net::SensitiveText> {
  static constexpr std::string_view python_type = "str";
  static net::SensitiveText convert(PyObject* object) {
    if (!PyUnicode_Check(object)) throw_not_an_instance(object, "str");
    return net::SensitiveText(utf8_view(object));
  }
};

namespace {

constexpr std::string_view kVelkClientDoc =
    "An authenticated Velk platform client.\n"
    "\n"
    "Built from the arguments, then `config.toml` of the configuration home, then the\n"
    "environment (`VELK_SERVER_URL`, `VELK_GRPC_URL`, the credential variables), then the\n"
    "defaults. Building sends nothing: a wrong credential is reported by the first call\n"
    "that needs a token. An explicit `credential` wins over every other source; it is used\n"
    "as an API key when it starts with `velk_ak_`, otherwise as a bearer access token.\n"
    "Tokens are cached and renewed inside the client, shared by every handle made with\n"
    "it; the object itself is immutable and may be used from any thread.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_CLIENT_400_CONFIG_INVALID` for an empty or blank argument, an\n"
    "unreadable or invalid `config.toml` or an invalid server URL.";

constexpr std::string_view kAccessTokenDoc =
    "Return a current bearer access token for this client's credential.\n"
    "\n"
    "The cached token is reused until 30 seconds before it expires; otherwise a new one\n"
    "is obtained from the platform's token endpoint. The interpreter lock is released\n"
    "while waiting.\n"
    "\n"
    "# Errors\n"
    "`VelkError` with the platform's error when it refuses the credential, the\n"
    "transport error when it cannot be reached, or `VELK_CLIENT_401_NO_CREDENTIALS`.";

constexpr std::string_view kOnBehalfOfDoc =
    "Return a new client acting for the holder of `subject_token`.\n"
    "\n"
    "The subject token is exchanged (OAuth 2.0 token exchange) with this client's\n"
    "credential as the actor, for the `audience` \"velk\" (the platform API) or\n"
    "\"gandrel\" (the ingest-and-query service). The first exchange happens now, so a\n"
    "refusal is raised here; the new client renews its token by itself, shares this\n"
    "client's connections and keeps a token cache of its own.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` for another audience (nothing is sent), or\n"
    "the platform's error when it refuses the exchange.";

constexpr std::string_view kServerUrlDoc = "The effective HTTP server URL this client sends requests to.";
constexpr std::string_view kGrpcUrlDoc = "The effective gRPC endpoint of the platform for this client.";
constexpr std::string_view kHttpAuthDoc =
    "An `httpx.Auth` (or `httpx2.Auth`) that authenticates every request as this client.\n"
    "\n"
    "It asks `access_token()` for each request, so caching and renewal stay in the\n"
    "client. Each read builds a new object. Needs `httpx` (the `gateway` extra).";

// An argument that is given but empty once white space is ignored.
void refuse_blank_client_argument(std::string_view field, const std::optional<std::string>& value) {
  if (value && text::trim_unicode_space(*value).empty())
    throw client::config_invalid(std::string(field), "must not be empty");
}

void refuse_blank_client_secret(std::string_view field, const std::optional<net::SensitiveText>& value) {
  if (value && text::trim_unicode_space(value->view()).empty()) {
    throw client::config_invalid(std::string(field), "must not be empty");
  }
}

VelkClientObject make_velk_client(std::optional<std::string> server_url, std::optional<net::SensitiveText> credential,
                                  std::optional<std::string> grpc_url) {
  refuse_blank_client_argument("server_url", server_url);
  refuse_blank_client_argument("grpc_url", grpc_url);
  refuse_blank_client_secret("credential", credential);
  const client::EnvSource env = client::EnvSource::process();
  const client::GlobalConfig global = client::load_global_config(env);
  client::ClientConfig config =
      client::resolve_client_config(env, global.client.value_or(client::ClientSection{}), server_url, grpc_url);
  config.credential = std::move(credential);
  std::string resolved_server_url = config.http_config.base_url;
  std::string resolved_grpc_url = config.grpc_config.url;
  return VelkClientObject{client::build_client(std::move(config)), std::move(resolved_server_url),
                          std::move(resolved_grpc_url)};
}

// The operations own a copy of the client, so it lives as long as they run.
runtime::Task<net::SensitiveText> velk_client_token_task(client::VelkClient client) {
  co_return co_await client::client_access_token(client);
}

runtime::Task<client::VelkClient> velk_client_delegate_task(client::VelkClient actor, net::SensitiveText subject_token,
                                                            client::TokenAudience audience) {
  co_return co_await client::client_on_behalf_of(actor, std::move(subject_token), audience);
}

Ref velk_client_access_token(const VelkClientObject& self) {
  const net::SensitiveText token = run_blocking_traced(velk_client_token_task(self.client));
  return to_python(token.view());
}

client::TokenAudience velk_client_audience(std::string_view audience) {
  if (audience == "velk") return client::TokenAudience::Velk;
  if (audience == "gandrel") return client::TokenAudience::Gandrel;
  throw spec::VelkError(
      spec::VelkErrorKind::Validation,
      "audience is invalid: unknown variant `" + std::string(audience) + "`, expected `velk` or `gandrel`",
      Json{{"field", "audience"}});
}

VelkClientObject velk_client_on_behalf_of(const VelkClientObject& self, net::SensitiveText subject_token,
                                          const std::string& audience) {
  const client::TokenAudience target = velk_client_audience(audience);
  client::VelkClient delegated =
      run_blocking_traced(velk_client_delegate_task(self.client, std::move(subject_token), target));
  return VelkClientObject{std::move(delegated), self.server_url, self.grpc_url};
}

const std::string& velk_client_server_url(const VelkClientObject& self) { return self.server_url; }

const std::string& velk_client_grpc_url(const VelkClientObject& self) { return self.grpc_url; }

// Python code outside the module builds the object, so the module needs no
// HTTP library of its own.
Ref velk_client_http_auth(PyObject* self) {
  Ref module = Ref::checked(PyImport_ImportModule("velk.client._http_auth"));
  return call_with_argument(module.get(), "HttpAuth", self);
}

}  // namespace

template <>
const ClassSpec& class_spec<VelkClientObject>() {
  static const ClassSpec spec =
      ClassBuilder<VelkClientObject>("VelkClient", "velk.client", std::string(kVelkClientDoc))
          .constructor<"__new__(server_url=None, credential=None, grpc_url=None)", &make_velk_client>()
          .method<"access_token() -> str", &velk_client_access_token>(kAccessTokenDoc)
          .method<"on_behalf_of(subject_token, audience=\"gandrel\")", &velk_client_on_behalf_of>(kOnBehalfOfDoc)
          .getter<&velk_client_server_url>("server_url", std::string(kServerUrlDoc))
          .getter<&velk_client_grpc_url>("grpc_url", std::string(kGrpcUrlDoc))
          .object_getter<&velk_client_http_auth, "HttpxAuth">("http_auth", std::string(kHttpAuthDoc))
          .build();
  return spec;
}

client::VelkClient velk_client_from_python(PyObject* object, std::string_view argument) {
  return extract_argument<const VelkClientObject&>(object, argument).value().client;
}

void add_velk_client_class(PyObject* client) { add_class<VelkClientObject>(client); }

}  // namespace velk::python
