#pragma once

// The printouts of the `gateway` commands: each record, or list of
// records, as JSON indented by two spaces and one line break, written to
// standard output in one piece. A failed write throws CliError Output with
// the system's error text; what was written stays written.

#include <string>
#include <vector>

#include "client/gateway_admin/capture_policy_records.hpp"
#include "client/gateway_admin/fallback_policy_records.hpp"
#include "client/gateway_admin/governance_policy_records.hpp"
#include "client/gateway_admin/provider_credential_records.hpp"
#include "client/gateway_admin/provider_deployment_records.hpp"

namespace velk::cli {

void print_provider_credential(const client::ProviderCredentialView& view);
void print_provider_credentials(const std::vector<client::ProviderCredentialView>& views);
void print_provider_deployment(const client::ProviderDeployment& deployment);
void print_provider_deployments(const std::vector<client::ProviderDeployment>& deployments);
void print_capture_policy(const client::GatewayCapturePolicy& policy);
void print_fallback_policy(const client::GatewayFallbackPolicy& policy);
void print_governance_policy(const client::GatewayGovernancePolicy& policy);

// Writes the text and one line break while holding the standard-output
// lock.
void print_json_text(const std::string& text);

}  // namespace velk::cli
