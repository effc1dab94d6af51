#include "cli/commands/verb_tables.hpp"

namespace velk::cli {
namespace {

using args::ArgSpec;
using args::RecordArgs;
using args::SubcommandArgs;
using args::ValueKind;

constexpr ArgSpec gateway_name_argument(std::string_view help) {
  return {.id = "name", .kind = ValueKind::Identifier, .positional = true, .required = true, .help = help};
}

const RecordArgs<DocumentArg>& document_arg() {
  static const auto table = RecordArgs<DocumentArg>().field<&DocumentArg::file>(
      {.id = "file",
       .kind = ValueKind::Path,
       .value_name = "PATH",
       .required = true,
       .help = "Path to the JSON request body, or `-` to read it from standard input"});
  return table;
}

const RecordArgs<CredentialNameArg>& credential_name_arg() {
  static const auto table = RecordArgs<CredentialNameArg>().field<&CredentialNameArg::name>(
      gateway_name_argument("Tenant-scoped credential name"));
  return table;
}

const RecordArgs<DeploymentNameArg>& deployment_name_arg() {
  static const auto table = RecordArgs<DeploymentNameArg>().field<&DeploymentNameArg::name>(
      gateway_name_argument("Tenant-scoped deployment name"));
  return table;
}

const SubcommandArgs<GatewayCredentialCommand>& gateway_credential_commands() {
  using Action = GatewayCredentialVerb;
  static const auto table =
      SubcommandArgs<GatewayCredentialCommand>()
          .record<Action::Put>("put", "Create or rotate the credential named in the JSON document", document_arg())
          .record<Action::Get>("get", "Read one redacted credential", credential_name_arg())
          .bare<Action::List>("list", "List redacted credentials")
          .record<Action::Revoke>("revoke", "Terminally revoke a credential", credential_name_arg())
          .record<Action::Delete>("delete", "Delete an unreferenced credential; absent names succeed",
                                  credential_name_arg());
  return table;
}

const SubcommandArgs<GatewayDeploymentCommand>& gateway_deployment_commands() {
  using Action = GatewayDeploymentVerb;
  static const auto table =
      SubcommandArgs<GatewayDeploymentCommand>()
          .record<Action::Put>("put",
                               "Create or replace the deployment named in the JSON document, or each deployment of a "
                               "nonempty JSON list in order",
                               document_arg())
          .record<Action::Get>("get", "Read one deployment", deployment_name_arg())
          .bare<Action::List>("list", "List deployments")
          .record<Action::Delete>("delete", "Delete a deployment; absent names succeed", deployment_name_arg());
  return table;
}

const SubcommandArgs<GatewayPolicyCommand>& gateway_policy_commands() {
  using Action = GatewayPolicyVerb;
  static const auto table = SubcommandArgs<GatewayPolicyCommand>()
                                .record<Action::Put>("put", "Replace the policy with the JSON document", document_arg())
                                .bare<Action::Get>("get", "Read the effective policy")
                                .bare<Action::Delete>("delete", "Restore the default policy");
  return table;
}

const SubcommandArgs<GatewayCapturePolicyCommand>& gateway_capture_policy_commands() {
  using Action = GatewayCapturePolicyVerb;
  static const auto table =
      SubcommandArgs<GatewayCapturePolicyCommand>()
          .record<Action::Put>("put", "Replace the capture policy with the JSON document", document_arg())
          .bare<Action::Get>("get", "Read the effective capture policy");
  return table;
}

const SubcommandArgs<GatewayResource>& gateway_resources() {
  using Kind = GatewayResourceKind;
  static const auto table =
      SubcommandArgs<GatewayResource>()
          .group<Kind::Credential>("credential", "Named provider credentials (redacted on every read)",
                                   gateway_credential_commands())
          .group<Kind::Deployment>("deployment", "Named provider deployments", gateway_deployment_commands())
          .group<Kind::FallbackPolicy>("fallback-policy", "Tenant fallback policy", gateway_policy_commands())
          .group<Kind::GovernancePolicy>("governance-policy", "Tenant governance policy (limits, budgets, pricing)",
                                         gateway_policy_commands())
          .group<Kind::CapturePolicy>("capture-policy", "Tenant payload capture policy",
                                      gateway_capture_policy_commands());
  return table;
}

}  // namespace

const RecordArgs<GatewayCommand>& gateway_args() {
  static const auto table =
      RecordArgs<GatewayCommand>()
          .field<&GatewayCommand::server>({.id = "server",
                                           .global = true,
                                           .env = kServerUrlEnv,
                                           .help = "Velk server base URL. Credentials resolve from the environment or "
                                                   "client configuration, never from arguments"})
          .subcommands<&GatewayCommand::command>(gateway_resources());
  return table;
}

}  // namespace velk::cli
