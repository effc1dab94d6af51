#include "cli/commands/gateway_commands.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/commands/gateway_documents.hpp"
#include "cli/commands/gateway_printers.hpp"
#include "client/gateway_admin/gateway_admin_calls.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::cli {
namespace {

// Every argument of a co_await call is named first: GCC 12 may destroy a
// temporary of a co_await expression twice.

client::VelkClient gateway_client(const std::optional<std::string>& server) {
  std::optional<std::string_view> server_text;
  if (server) server_text = *server;
  return build_cli_client(server_text);
}

// --- credentials: requests the command line sends on its own --------------

runtime::Task<client::ProviderCredentialView> put_provider_credential(const client::Gateway& gateway,
                                                                      const client::ProviderCredentialWrite& write) {
  const std::string path = client::gateway_item_path(client::kProviderCredentialsPath, write.name);
  std::optional<std::string> body = record::write_text(write);
  co_return co_await client::send_json_request<client::ProviderCredentialView>("PUT", gateway.client, path,
                                                                               std::move(body));
}

runtime::Task<client::ProviderCredentialView> revoke_provider_credential(const client::Gateway& gateway,
                                                                         const std::string& name) {
  const std::string path = client::gateway_item_path(client::kProviderCredentialsPath, name) + "/revoke";
  co_return co_await client::send_json_request<client::ProviderCredentialView>("POST", gateway.client, path);
}

runtime::Task<void> delete_provider_credential(const client::Gateway& gateway, const std::string& name) {
  const std::string path = client::gateway_item_path(client::kProviderCredentialsPath, name);
  co_await client::send_empty_reply_request("DELETE", gateway.client, path);
}

// Each verb reads a put's document before it connects: connecting may send a
// request already (an API key is exchanged for a token), and a refused
// document must leave nothing sent.

runtime::Task<std::uint8_t> run_credential_verb(GatewayCredentialCommand verb, const client::VelkClient& platform) {
  std::optional<client::ProviderCredentialWrite> write;
  if (const auto* document = std::get_if<DocumentArg>(&verb)) write = read_provider_credential_argument(document->file);
  const client::Gateway gateway = co_await client::gateway_connect(platform);
  switch (static_cast<GatewayCredentialVerb>(verb.index())) {
    case GatewayCredentialVerb::Put: {
      const client::ProviderCredentialView view = co_await put_provider_credential(gateway, *write);
      print_provider_credential(view);
      break;
    }
    case GatewayCredentialVerb::Get: {
      const std::string name = std::get<static_cast<std::size_t>(GatewayCredentialVerb::Get)>(verb).name;
      const client::ProviderCredentialView view = co_await client::get_provider_credential(gateway, name);
      print_provider_credential(view);
      break;
    }
    case GatewayCredentialVerb::List: {
      const std::vector<client::ProviderCredentialView> views = co_await client::list_provider_credentials(gateway);
      print_provider_credentials(views);
      break;
    }
    case GatewayCredentialVerb::Revoke: {
      const std::string name = std::get<static_cast<std::size_t>(GatewayCredentialVerb::Revoke)>(verb).name;
      const client::ProviderCredentialView view = co_await revoke_provider_credential(gateway, name);
      print_provider_credential(view);
      break;
    }
    case GatewayCredentialVerb::Delete: {
      const std::string name = std::get<static_cast<std::size_t>(GatewayCredentialVerb::Delete)>(verb).name;
      co_await delete_provider_credential(gateway, name);
      break;
    }
  }
  co_return 0;
}

// --- deployments -----------------------------------------------------------

// Puts the deployments in order and stops at the first failure; prints one
// entry per deployment ("completed", "failed" with the code, "unattempted")
// and then throws that failure.
runtime::Task<std::uint8_t> put_deployment_list(const client::Gateway& gateway,
                                                const std::vector<client::ProviderDeployment>& deployments) {
  Json report = Json::array();
  std::optional<spec::VelkError> failure;
  for (const client::ProviderDeployment& deployment : deployments) {
    Json entry = Json::object();
    entry["name"] = deployment.name;
    if (failure) {
      entry["status"] = "unattempted";
    } else {
      try {
        co_await client::put_provider_deployment(gateway, deployment);
        entry["status"] = "completed";
      } catch (const spec::VelkError& error) {
        entry["status"] = "failed";
        entry["code"] = std::string(spec::error_code_str(error));
        failure = error;
      }
    }
    report.push_back(std::move(entry));
  }
  print_json_text(json::indented_json_text(report));
  if (failure) throw *failure;
  co_return 0;
}

runtime::Task<std::uint8_t> run_deployment_verb(GatewayDeploymentCommand verb, const client::VelkClient& platform) {
  std::optional<DeploymentsDocument> document;
  if (const auto* put = std::get_if<DocumentArg>(&verb)) document = read_deployments_file(put->file);
  const client::Gateway gateway = co_await client::gateway_connect(platform);
  switch (static_cast<GatewayDeploymentVerb>(verb.index())) {
    case GatewayDeploymentVerb::Put: {
      if (const auto* list = std::get_if<std::vector<client::ProviderDeployment>>(&*document)) {
        co_return co_await put_deployment_list(gateway, *list);
      }
      const client::ProviderDeployment& single = std::get<client::ProviderDeployment>(*document);
      const client::ProviderDeployment stored = co_await client::put_provider_deployment(gateway, single);
      print_provider_deployment(stored);
      break;
    }
    case GatewayDeploymentVerb::Get: {
      const std::string name = std::get<static_cast<std::size_t>(GatewayDeploymentVerb::Get)>(verb).name;
      const client::ProviderDeployment deployment = co_await client::get_provider_deployment(gateway, name);
      print_provider_deployment(deployment);
      break;
    }
    case GatewayDeploymentVerb::List: {
      const std::vector<client::ProviderDeployment> deployments = co_await client::list_provider_deployments(gateway);
      print_provider_deployments(deployments);
      break;
    }
    case GatewayDeploymentVerb::Delete: {
      const std::string name = std::get<static_cast<std::size_t>(GatewayDeploymentVerb::Delete)>(verb).name;
      co_await client::delete_provider_deployment(gateway, name);
      break;
    }
  }
  co_return 0;
}

// --- policies --------------------------------------------------------------

runtime::Task<std::uint8_t> run_fallback_verb(GatewayPolicyCommand verb, const client::VelkClient& platform) {
  std::optional<client::GatewayFallbackPolicy> document_policy;
  if (const auto* document = std::get_if<DocumentArg>(&verb))
    document_policy = read_fallback_policy_file(document->file);
  const client::Gateway gateway = co_await client::gateway_connect(platform);
  switch (static_cast<GatewayPolicyVerb>(verb.index())) {
    case GatewayPolicyVerb::Put: {
      const client::GatewayFallbackPolicy stored = co_await client::put_fallback_policy(gateway, *document_policy);
      print_fallback_policy(stored);
      break;
    }
    case GatewayPolicyVerb::Get: {
      const client::GatewayFallbackPolicy policy = co_await client::get_fallback_policy(gateway);
      print_fallback_policy(policy);
      break;
    }
    case GatewayPolicyVerb::Delete: co_await client::delete_fallback_policy(gateway); break;
  }
  co_return 0;
}

runtime::Task<std::uint8_t> run_governance_verb(GatewayPolicyCommand verb, const client::VelkClient& platform) {
  std::optional<client::GatewayGovernancePolicy> document_policy;
  if (const auto* document = std::get_if<DocumentArg>(&verb))
    document_policy = read_governance_policy_file(document->file);
  const client::Gateway gateway = co_await client::gateway_connect(platform);
  switch (static_cast<GatewayPolicyVerb>(verb.index())) {
    case GatewayPolicyVerb::Put: {
      const client::GatewayGovernancePolicy stored = co_await client::put_governance_policy(gateway, *document_policy);
      print_governance_policy(stored);
      break;
    }
    case GatewayPolicyVerb::Get: {
      const client::GatewayGovernancePolicy policy = co_await client::get_governance_policy(gateway);
      print_governance_policy(policy);
      break;
    }
    case GatewayPolicyVerb::Delete: co_await client::delete_governance_policy(gateway); break;
  }
  co_return 0;
}

runtime::Task<std::uint8_t> run_capture_verb(GatewayCapturePolicyCommand verb, const client::VelkClient& platform) {
  if (const auto* document = std::get_if<DocumentArg>(&verb)) {
    const client::GatewayCapturePolicyWrite policy = read_capture_policy_file(document->file);
    const client::Gateway gateway = co_await client::gateway_connect(platform);
    const client::GatewayCapturePolicy stored = co_await client::put_capture_policy(gateway, policy);
    print_capture_policy(stored);
    co_return 0;
  }
  const client::Gateway gateway = co_await client::gateway_connect(platform);
  const client::GatewayCapturePolicy policy = co_await client::get_capture_policy(gateway);
  print_capture_policy(policy);
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_gateway_command(GatewayCommand command) {
  const client::VelkClient platform = gateway_client(command.server);
  GatewayResource resource = std::move(command.command);
  if (auto* verb = std::get_if<static_cast<std::size_t>(GatewayResourceKind::Credential)>(&resource)) {
    GatewayCredentialCommand credential = std::move(*verb);
    co_return co_await run_credential_verb(std::move(credential), platform);
  }
  if (auto* verb = std::get_if<static_cast<std::size_t>(GatewayResourceKind::Deployment)>(&resource)) {
    GatewayDeploymentCommand deployment = std::move(*verb);
    co_return co_await run_deployment_verb(std::move(deployment), platform);
  }
  if (auto* verb = std::get_if<static_cast<std::size_t>(GatewayResourceKind::FallbackPolicy)>(&resource)) {
    GatewayPolicyCommand fallback = std::move(*verb);
    co_return co_await run_fallback_verb(std::move(fallback), platform);
  }
  if (auto* verb = std::get_if<static_cast<std::size_t>(GatewayResourceKind::GovernancePolicy)>(&resource)) {
    GatewayPolicyCommand governance = std::move(*verb);
    co_return co_await run_governance_verb(std::move(governance), platform);
  }
  GatewayCapturePolicyCommand capture =
      std::move(std::get<static_cast<std::size_t>(GatewayResourceKind::CapturePolicy)>(resource));
  co_return co_await run_capture_verb(std::move(capture), platform);
}

}  // namespace velk::cli
