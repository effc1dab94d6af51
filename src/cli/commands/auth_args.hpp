#pragma once

// The records of `velk auth` and its trusted-issuer and workload-binding
// groups. No record holds a credential: `--server` names an endpoint and
// the credential comes from the ambient chain.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands/common_args.hpp"

namespace velk::cli {

struct AccessTokenArgs {
  // Plain text, not checked while parsing.
  std::optional<std::string> server;
  friend bool operator==(const AccessTokenArgs&, const AccessTokenArgs&) = default;
};

struct IssueKeyArgs {
  std::string kind;
  std::string name;
  std::string version;
  std::string space;
  std::optional<std::string> label;
  std::optional<std::uint32_t> expires_in_seconds;
  AbsoluteUrl server;
  friend bool operator==(const IssueKeyArgs&, const IssueKeyArgs&) = default;
};

struct LoginArgs {
  AbsoluteUrl server;
  // Satisfied the tenant slug rule.
  std::string tenant;
  bool no_browser = false;
  friend bool operator==(const LoginArgs&, const LoginArgs&) = default;
};

struct LogoutArgs {
  AbsoluteUrl server;
  std::optional<std::string> tenant;
  friend bool operator==(const LogoutArgs&, const LogoutArgs&) = default;
};

struct RefreshArgs {
  AbsoluteUrl server;
  friend bool operator==(const RefreshArgs&, const RefreshArgs&) = default;
};

struct TrustedIssuerAddArgs {
  std::string issuer;
  std::string expected_audience;
  std::string client_id;
  std::string client_auth;
  std::optional<std::filesystem::path> client_secret_file;
  std::string claim_subject;
  std::optional<std::string> claim_email;
  std::optional<std::string> claim_groups;
  std::vector<std::string> default_roles;
  std::vector<std::string> group_roles;
  std::string principal_kind;
  std::optional<std::uint64_t> jwks_ttl_secs;
  AbsoluteUrl server;
  friend bool operator==(const TrustedIssuerAddArgs&, const TrustedIssuerAddArgs&) = default;
};

struct TrustedIssuerListArgs {
  AbsoluteUrl server;
  friend bool operator==(const TrustedIssuerListArgs&, const TrustedIssuerListArgs&) = default;
};

struct TrustedIssuerRmArgs {
  std::string issuer;
  bool cascade = false;
  AbsoluteUrl server;
  friend bool operator==(const TrustedIssuerRmArgs&, const TrustedIssuerRmArgs&) = default;
};

struct WorkloadBindingAddArgs {
  std::string issuer;
  std::string subject;
  std::optional<std::string> audience;
  // A card reference, checked by the command body.
  std::string card;
  AbsoluteUrl server;
  friend bool operator==(const WorkloadBindingAddArgs&, const WorkloadBindingAddArgs&) = default;
};

struct WorkloadBindingListArgs {
  std::optional<std::string> issuer;
  std::optional<std::string> subject;
  AbsoluteUrl server;
  friend bool operator==(const WorkloadBindingListArgs&, const WorkloadBindingListArgs&) = default;
};

struct WorkloadBindingRmArgs {
  std::string issuer;
  std::string subject;
  AbsoluteUrl server;
  friend bool operator==(const WorkloadBindingRmArgs&, const WorkloadBindingRmArgs&) = default;
};

enum class TrustedIssuerVerb : std::size_t { Add, List, Rm };
using TrustedIssuerCommand = std::variant<TrustedIssuerAddArgs, TrustedIssuerListArgs, TrustedIssuerRmArgs>;

enum class WorkloadBindingVerb : std::size_t { Add, List, Rm };
using WorkloadBindingCommand = std::variant<WorkloadBindingAddArgs, WorkloadBindingListArgs, WorkloadBindingRmArgs>;

enum class AuthVerb : std::size_t {
  AccessToken,
  IssueKey,
  Login,
  Logout,
  Status,
  Refresh,
  TrustedIssuer,
  WorkloadBinding
};
using AuthCommand = std::variant<AccessTokenArgs, IssueKeyArgs, LoginArgs, LogoutArgs, NoArgs, RefreshArgs,
                                 TrustedIssuerCommand, WorkloadBindingCommand>;

}  // namespace velk::cli
