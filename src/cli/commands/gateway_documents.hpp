#pragma once

// The request documents of the `gateway` put verbs, read before anything
// is sent. Each throws CliError: Io when the text cannot be read,
// InvalidArgument for "--file" when it is not the record.

#include <filesystem>
#include <variant>
#include <vector>

#include "client/gateway_admin/capture_policy_records.hpp"
#include "client/gateway_admin/fallback_policy_records.hpp"
#include "client/gateway_admin/governance_policy_records.hpp"
#include "client/gateway_admin/provider_credential_records.hpp"
#include "client/gateway_admin/provider_deployment_records.hpp"

namespace velk::cli {

client::ProviderCredentialWrite read_provider_credential_argument(const std::filesystem::path& path);
client::GatewayFallbackPolicy read_fallback_policy_file(const std::filesystem::path& path);
client::GatewayGovernancePolicy read_governance_policy_file(const std::filesystem::path& path);
client::GatewayCapturePolicyWrite read_capture_policy_file(const std::filesystem::path& path);

// One deployment (taken as decoded), or a nonempty list of deployments with
// distinct names, each of which passed the deployment checks.
using DeploymentsDocument = std::variant<client::ProviderDeployment, std::vector<client::ProviderDeployment>>;

// The shape follows the first byte that is not ASCII white space: "[" is a
// list, anything else one deployment.
DeploymentsDocument read_deployments_file(const std::filesystem::path& path);

}  // namespace velk::cli
