#pragma once

// The tenant's model-gateway administration: provider credentials (read
// only), provider deployments, and the capture, fallback and governance
// policies. Each operation is one request through the platform transport
// and throws VelkError as send_json_request does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/gateway_admin/capture_policy_records.hpp"
#include "client/gateway_admin/fallback_policy_records.hpp"
#include "client/gateway_admin/governance_policy_records.hpp"
#include "client/gateway_admin/provider_credential_records.hpp"
#include "client/gateway_admin/provider_deployment_records.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

inline constexpr std::string_view kProviderCredentialsPath = "/v1/admin/gateway/provider-credentials";
inline constexpr std::string_view kProviderDeploymentsPath = "/v1/admin/gateway/provider-deployments";
inline constexpr std::string_view kCapturePolicyPath = "/v1/admin/gateway/capture-policy";
inline constexpr std::string_view kFallbackPolicyPath = "/v1/admin/gateway/fallback-policy";
inline constexpr std::string_view kGovernancePolicyPath = "/v1/admin/gateway/governance-policy";

// The handle: one authenticated client, shared with the client it was made
// from (token cache included). No other state.
struct Gateway {
  VelkClient client;
};

// The item path of a collection: "/" and the name as one percent-encoded
// path segment, so no name can reach another resource. Throws VelkError
// (Validation) for an empty name or a dot segment.
std::string gateway_item_path(std::string_view collection, std::string_view name);

// connect_authenticated on the client (no request when it holds a usable
// token).
runtime::Task<Gateway> gateway_connect(const VelkClient& client);

runtime::Task<ProviderCredentialView> get_provider_credential(const Gateway& gateway, std::string_view name);
runtime::Task<std::vector<ProviderCredentialView>> list_provider_credentials(const Gateway& gateway);

runtime::Task<ProviderDeployment> get_provider_deployment(const Gateway& gateway, std::string_view name);
runtime::Task<std::vector<ProviderDeployment>> list_provider_deployments(const Gateway& gateway);
// PUT under the deployment's own name; the answer's deployment.
runtime::Task<ProviderDeployment> put_provider_deployment(const Gateway& gateway, const ProviderDeployment& deployment);
// An absent name succeeds (the platform answers success).
runtime::Task<void> delete_provider_deployment(const Gateway& gateway, std::string_view name);

runtime::Task<GatewayCapturePolicy> get_capture_policy(const Gateway& gateway);
runtime::Task<GatewayCapturePolicy> put_capture_policy(const Gateway& gateway, const GatewayCapturePolicyWrite& policy);

runtime::Task<GatewayFallbackPolicy> get_fallback_policy(const Gateway& gateway);
runtime::Task<GatewayFallbackPolicy> put_fallback_policy(const Gateway& gateway, const GatewayFallbackPolicy& policy);
// Restores the platform's default policy.
runtime::Task<void> delete_fallback_policy(const Gateway& gateway);

runtime::Task<GatewayGovernancePolicy> get_governance_policy(const Gateway& gateway);
runtime::Task<GatewayGovernancePolicy> put_governance_policy(const Gateway& gateway,
                                                             const GatewayGovernancePolicy& policy);
runtime::Task<void> delete_governance_policy(const Gateway& gateway);

}  // namespace velk::client
