#pragma once

// The records of `velk gateway`: a server option valid at every level below
// it, then a resource and its verb.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "cli/commands/common_args.hpp"

namespace velk::cli {

// The request document of a `put` (`-` is standard input).
struct DocumentArg {
  std::filesystem::path file;
  friend bool operator==(const DocumentArg&, const DocumentArg&) = default;
};

// A credential or deployment name: the identifier rule, text unchanged.
struct CredentialNameArg {
  std::string name;
  friend bool operator==(const CredentialNameArg&, const CredentialNameArg&) = default;
};

struct DeploymentNameArg {
  std::string name;
  friend bool operator==(const DeploymentNameArg&, const DeploymentNameArg&) = default;
};

enum class GatewayCredentialVerb : std::size_t { Put, Get, List, Revoke, Delete };
using GatewayCredentialCommand =
    std::variant<DocumentArg, CredentialNameArg, NoArgs, CredentialNameArg, CredentialNameArg>;

enum class GatewayDeploymentVerb : std::size_t { Put, Get, List, Delete };
using GatewayDeploymentCommand = std::variant<DocumentArg, DeploymentNameArg, NoArgs, DeploymentNameArg>;

// The verbs of the fallback and governance policies.
enum class GatewayPolicyVerb : std::size_t { Put, Get, Delete };
using GatewayPolicyCommand = std::variant<DocumentArg, NoArgs, NoArgs>;

enum class GatewayCapturePolicyVerb : std::size_t { Put, Get };
using GatewayCapturePolicyCommand = std::variant<DocumentArg, NoArgs>;

enum class GatewayResourceKind : std::size_t {
  Credential,
  Deployment,
  FallbackPolicy,
  GovernancePolicy,
  CapturePolicy
};
using GatewayResource = std::variant<GatewayCredentialCommand, GatewayDeploymentCommand, GatewayPolicyCommand,
                                     GatewayPolicyCommand, GatewayCapturePolicyCommand>;

struct GatewayCommand {
  // Plain text, also read from VELK_SERVER_URL.
  std::optional<std::string> server;
  GatewayResource command;
  friend bool operator==(const GatewayCommand&, const GatewayCommand&) = default;
};

}  // namespace velk::cli
