#include "client/gateway_admin/gateway_admin_calls.hpp"

#include "client/admin/path_segment.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::client {

// Every argument of a co_await call is named first: GCC 12 may destroy a
// temporary of a co_await expression twice.

std::string gateway_item_path(std::string_view collection, std::string_view name) {
  return std::string(collection) + "/" + encode_path_segment(name, "name");
}

runtime::Task<Gateway> gateway_connect(const VelkClient& client) {
  VelkClient connected = co_await connect_authenticated(client);
  co_return Gateway{std::move(connected)};
}

runtime::Task<ProviderCredentialView> get_provider_credential(const Gateway& gateway, std::string_view name) {
  const std::string path = gateway_item_path(kProviderCredentialsPath, name);
  co_return co_await send_json_request<ProviderCredentialView>("GET", gateway.client, path);
}

runtime::Task<std::vector<ProviderCredentialView>> list_provider_credentials(const Gateway& gateway) {
  co_return co_await send_json_request<std::vector<ProviderCredentialView>>("GET", gateway.client,
                                                                            kProviderCredentialsPath);
}

runtime::Task<ProviderDeployment> get_provider_deployment(const Gateway& gateway, std::string_view name) {
  const std::string path = gateway_item_path(kProviderDeploymentsPath, name);
  co_return co_await send_json_request<ProviderDeployment>("GET", gateway.client, path);
}

runtime::Task<std::vector<ProviderDeployment>> list_provider_deployments(const Gateway& gateway) {
  co_return co_await send_json_request<std::vector<ProviderDeployment>>("GET", gateway.client,
                                                                        kProviderDeploymentsPath);
}

runtime::Task<ProviderDeployment> put_provider_deployment(const Gateway& gateway,
                                                          const ProviderDeployment& deployment) {
  const std::string path = gateway_item_path(kProviderDeploymentsPath, deployment.name);
  std::optional<std::string> body = write_provider_deployment_json(deployment);
  co_return co_await send_json_request<ProviderDeployment>("PUT", gateway.client, path, std::move(body));
}

runtime::Task<void> delete_provider_deployment(const Gateway& gateway, std::string_view name) {
  const std::string path = gateway_item_path(kProviderDeploymentsPath, name);
  co_await send_empty_reply_request("DELETE", gateway.client, path);
}

runtime::Task<GatewayCapturePolicy> get_capture_policy(const Gateway& gateway) {
  co_return co_await send_json_request<GatewayCapturePolicy>("GET", gateway.client, kCapturePolicyPath);
}

runtime::Task<GatewayCapturePolicy> put_capture_policy(const Gateway& gateway,
                                                       const GatewayCapturePolicyWrite& policy) {
  std::optional<std::string> body = record::write_text(policy);
  co_return co_await send_json_request<GatewayCapturePolicy>("PUT", gateway.client, kCapturePolicyPath,
                                                             std::move(body));
}

runtime::Task<GatewayFallbackPolicy> get_fallback_policy(const Gateway& gateway) {
  co_return co_await send_json_request<GatewayFallbackPolicy>("GET", gateway.client, kFallbackPolicyPath);
}

runtime::Task<GatewayFallbackPolicy> put_fallback_policy(const Gateway& gateway, const GatewayFallbackPolicy& policy) {
  std::optional<std::string> body = write_fallback_policy_json(policy);
  co_return co_await send_json_request<GatewayFallbackPolicy>("PUT", gateway.client, kFallbackPolicyPath,
                                                              std::move(body));
}

runtime::Task<void> delete_fallback_policy(const Gateway& gateway) {
  co_await send_empty_reply_request("DELETE", gateway.client, kFallbackPolicyPath);
}

runtime::Task<GatewayGovernancePolicy> get_governance_policy(const Gateway& gateway) {
  co_return co_await send_json_request<GatewayGovernancePolicy>("GET", gateway.client, kGovernancePolicyPath);
}

runtime::Task<GatewayGovernancePolicy> put_governance_policy(const Gateway& gateway,
                                                             const GatewayGovernancePolicy& policy) {
  std::optional<std::string> body = write_governance_policy_json(policy);
  co_return co_await send_json_request<GatewayGovernancePolicy>("PUT", gateway.client, kGovernancePolicyPath,
                                                                std::move(body));
}

runtime::Task<void> delete_governance_policy(const Gateway& gateway) {
  co_await send_empty_reply_request("DELETE", gateway.client, kGovernancePolicyPath);
}

}  // namespace velk::client
