#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"
#include "client/admin/trusted_issuer_records.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::cli {

// `velk auth trusted-issuer add|list|rm` on the tenant's
// /v1/admin/trusted-issuers with the ambient credential. `add` checks the
// issuer URL, the client-auth method and the principal kind (only Workload
// is sent) before it reads the secret or builds a client. Exit status 0;
// throws CliError or the platform error of a failure, having printed
// nothing.
runtime::Task<std::uint8_t> run_trusted_issuer_command(TrustedIssuerCommand command);

// The issuer's client secret: the file's text without its trailing "\r"
// and "\n" characters (Io "io failed: ..." when it cannot be read), else
// VELK_ISSUER_CLIENT_SECRET unchanged (InvalidArgument "<non-UTF-8>" when it
// is not UTF-8), else none. The file wins over the variable.
std::optional<net::SensitiveText> read_issuer_client_secret(const std::optional<std::filesystem::path>& file);

// "group=role" pairs, split at the first "=": a group given again collects
// every role in order. InvalidArgument "group-role" for a pair without "="
// ("group=role") or with an empty side ("group=role with a non-empty group
// and role").
client::GroupRoleMap parse_group_role_map(const std::vector<std::string>& pairs);

}  // namespace velk::cli
