#include <Python.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure/read_error.hpp"
#include "client/gateway_admin/gateway_admin_calls.hpp"
#include "client/gateway_admin/json_read_failure.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/records/record_into_python.hpp"
#include "python/runtime/client_handle.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/admin_handle_support.hpp"
#include "python/submodules/submodules.hpp"
#include "python/submodules/velk_client_class.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::python {

// The Python handle on one tenant's gateway administration. It never holds
// a credential body: the gateway client offers no credential write.
struct GatewayObject {
  ClientHandle<client::Gateway> handle;
};

namespace {

constexpr std::string_view kGatewayDoc =
    "Python-facing tenant gateway administration client.\n"
    "\n"
    "Wraps one [`velk_client::Gateway`] bound to an explicit `VelkClient` or the\n"
    "ambient chain. Provider\n"
    "credential mutation is absent by construction: submitting, rotating,\n"
    "revoking, or deleting a credential lives on\n"
    "`velk_client::gateway_credential`, which this binding never constructs, so\n"
    "no Python value \u2014 however it is built at runtime \u2014 can reach a managed\n"
    "secret write from here. Reads, deployments, policies, and invocation stay.";

constexpr std::string_view kConnectDoc =
    "Connect a gateway administration handle acting as `client` now.\n"
    "\n"
    "Resolves `client` (the `VelkClient` every call is sent as, or `None` for the ambient\n"
    "chain of configuration and environment) and completes its credential exchange at\n"
    "once; a supplied bearer token or a fresh cached token is reused without a request.\n"
    "Without `connect` the handle connects on its first call.\n"
    "\n"
    "# Errors\n"
    "\n"
    "Raises `VelkError` with the stable configuration, credential, or refused-exchange\n"
    "error.";

constexpr std::string_view kReadNameErrors =
    "# Errors\n\nRaises `VelkError` for an invalid name or the server's permission,\nnot-found, or availability error.";
constexpr std::string_view kServerErrors =
    "# Errors\n\nRaises `VelkError` for the server's permission or availability error.";
constexpr std::string_view kBodyErrors =
    "# Errors\n\nRaises `VelkError` for an invalid body or the server's permission,\ninvalid-configuration, or "
    "availability error.";

constexpr std::string_view kCredentialName = "expected a provider credential name";
constexpr std::string_view kDeploymentName = "expected a provider deployment name";

// VELK_SPEC_400_VALIDATION "<field> is invalid: <reason>" {field, reason}.
spec::VelkError invalid_argument_error(std::string_view field, std::string_view reason) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::string(field) + " is invalid: " + std::string(reason),
                         Json{{"field", std::string(field)}, {"reason", std::string(reason)}});
}

std::string checked_name(std::string name, std::string_view reason) {
  if (!spec::is_valid_identifier(name, spec::kIdentifierMinLength)) throw invalid_argument_error("name", reason);
  return name;
}

std::string check_deployment_name(std::string name) { return checked_name(std::move(name), kDeploymentName); }

std::string read_failure_reason(const ReadError& failure) {
  switch (client::classify_json_read_failure(failure)) {
    case client::JsonReadFailure::Eof: return client::decode_failure_reason("expected a complete JSON value", failure);
    case client::JsonReadFailure::Syntax: return client::decode_failure_reason("expected well-formed JSON", failure);
    case client::JsonReadFailure::Data: break;
  }
  return client::decode_failure_reason("expected a value matching this argument's contract", failure);
}

// The record of a Python argument: its JSON value read by `read`. Neither
// the Python exception of a failed conversion nor the reader's message
// reaches the caller.
template <typename R>
R read_record_argument(std::string_view field, PyObject* value, R (*read)(const Json&)) {
  Json json;
  try {
    json = py_to_json_value(value);
  } catch (const PythonError&) {
    throw invalid_argument_error(field, "expected a JSON-compatible Python value");
  } catch (const spec::VelkError&) {
    throw invalid_argument_error(field, "expected a JSON-compatible Python value");
  }
  try {
    return read(json);
  } catch (const ReadError& failure) {
    throw invalid_argument_error(field, read_failure_reason(failure));
  }
}

const client::Gateway& connected_gateway(const GatewayObject& self) { return self.handle.connected(); }

GatewayObject make_gateway(const VelkClientObject* client) {
  return GatewayObject{ClientHandle<client::Gateway>(handle_client_argument(client))};
}

GatewayObject connect_gateway_now(const VelkClientObject* client) {
  GatewayObject gateway = make_gateway(client);
  connected_gateway(gateway);
  return gateway;
}

template <typename T>
Ref run_into_python(runtime::Task<T> operation) {
  const T result = run_blocking_traced(std::move(operation));
  return record_into_python(result);
}

Ref credential(const GatewayObject& self, std::string name) {
  const std::string checked = checked_name(std::move(name), kCredentialName);
  const client::Gateway& gateway = connected_gateway(self);
  return run_into_python(client::get_provider_credential(gateway, checked));
}

Ref credentials(const GatewayObject& self) {
  return run_into_python(client::list_provider_credentials(connected_gateway(self)));
}

Ref deployment(const GatewayObject& self, std::string name) {
  const std::string checked = check_deployment_name(std::move(name));
  const client::Gateway& gateway = connected_gateway(self);
  return run_into_python(client::get_provider_deployment(gateway, checked));
}

Ref deployments(const GatewayObject& self) {
  return run_into_python(client::list_provider_deployments(connected_gateway(self)));
}

Ref put_deployment(const GatewayObject& self, PyObject* value) {
  const client::ProviderDeployment record =
      read_record_argument("deployment", value, &client::provider_deployment_from_json_value);
  const client::Gateway& gateway = connected_gateway(self);
  return run_into_python(client::put_provider_deployment(gateway, record));
}

void delete_deployment(const GatewayObject& self, std::string name) {
  const std::string checked = check_deployment_name(std::move(name));
  const client::Gateway& gateway = connected_gateway(self);
  run_blocking_traced(client::delete_provider_deployment(gateway, checked));
}

Ref capture_policy(const GatewayObject& self) {
  return run_into_python(client::get_capture_policy(connected_gateway(self)));
}

Ref put_capture_policy(const GatewayObject& self, PyObject* value) {
  const client::GatewayCapturePolicyWrite record =
      read_record_argument("policy", value, &client::capture_policy_write_from_json_value);
  const client::Gateway& gateway = connected_gateway(self);
  return run_into_python(client::put_capture_policy(gateway, record));
}

Ref fallback_policy(const GatewayObject& self) {
  return run_into_python(client::get_fallback_policy(connected_gateway(self)));
}

Ref put_fallback_policy(const GatewayObject& self, PyObject* value) {
  const client::GatewayFallbackPolicy record =
      read_record_argument("policy", value, &client::fallback_policy_from_json_value);
  const client::Gateway& gateway = connected_gateway(self);
  return run_into_python(client::put_fallback_policy(gateway, record));
}

void delete_fallback_policy(const GatewayObject& self) {
  run_blocking_traced(client::delete_fallback_policy(connected_gateway(self)));
}

Ref governance_policy(const GatewayObject& self) {
  return run_into_python(client::get_governance_policy(connected_gateway(self)));
}

Ref put_governance_policy(const GatewayObject& self, PyObject* value) {
  const client::GatewayGovernancePolicy record =
      read_record_argument("policy", value, &client::governance_policy_from_json_value);
  const client::Gateway& gateway = connected_gateway(self);
  return run_into_python(client::put_governance_policy(gateway, record));
}

void delete_governance_policy(const GatewayObject& self) {
  run_blocking_traced(client::delete_governance_policy(connected_gateway(self)));
}

std::string doc(std::string_view summary, std::string_view errors) {
  return std::string(summary) + "\n\n" + std::string(errors);
}

}  // namespace

template <>
const ClassSpec& class_spec<GatewayObject>() {
  static const ClassSpec spec =
      ClassBuilder<GatewayObject>("Gateway", "velk._velk.gateway", std::string(kGatewayDoc))
          .constructor<"__new__(client=None)", &make_gateway>()
          .static_method<"connect(client=None)", &connect_gateway_now>(kConnectDoc)
          .method<"credential(name) -> JsonObject", &credential>(
              doc("Reads one redacted provider credential.", kReadNameErrors))
          .method<"credentials() -> list[JsonObject]", &credentials>(
              doc("Lists redacted provider credentials ordered by name.", kServerErrors))
          .method<"deployment(name) -> JsonObject", &deployment>(doc("Reads one provider deployment.", kReadNameErrors))
          .method<"deployments() -> list[JsonObject]", &deployments>(
              doc("Lists provider deployments ordered by name.", kServerErrors))
          .method<"put_deployment(deployment: JsonObject) -> JsonObject", &put_deployment>(
              doc("Creates or replaces a provider deployment.", kBodyErrors))
          .method<"delete_deployment(name)", &delete_deployment>(doc(
              "Deletes a provider deployment; an absent name succeeds.",
              "# Errors\n\nRaises `VelkError` for an invalid name or the server's permission or\navailability error."))
          .method<"capture_policy() -> JsonObject", &capture_policy>(
              doc("Reads the tenant capture policy.", kServerErrors))
          .method<"put_capture_policy(policy: JsonObject) -> JsonObject", &put_capture_policy>(
              doc("Replaces the tenant capture policy and returns its versioned view.", kBodyErrors))
          .method<"fallback_policy() -> JsonObject", &fallback_policy>(
              doc("Reads the tenant fallback policy.", kServerErrors))
          .method<"put_fallback_policy(policy: JsonObject) -> JsonObject", &put_fallback_policy>(
              doc("Replaces the tenant fallback policy.", kBodyErrors))
          .method<"delete_fallback_policy()", &delete_fallback_policy>(
              doc("Restores the default fallback policy.", kServerErrors))
          .method<"governance_policy() -> JsonObject", &governance_policy>(
              doc("Reads the tenant governance policy.", kServerErrors))
          .method<"put_governance_policy(policy: JsonObject) -> JsonObject", &put_governance_policy>(doc(
              "Replaces the tenant governance policy.",
              "# Errors\n\nRaises `VelkError` for an invalid body or the server's permission,\ninvalid-configuration, "
              "or availability error. A changed stored pricing\nversion is an invalid-configuration error."))
          .method<"delete_governance_policy()", &delete_governance_policy>(
              doc("Restores the default governance policy.", kServerErrors))
          .build();
  return spec;
}

void register_gateway_module(PyObject* gateway) { add_class<GatewayObject>(gateway); }

}  // namespace velk::python
