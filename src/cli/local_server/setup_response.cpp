#include "cli/local_server/setup_response.hpp"

#include <string>

#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kCredentialPrefix = "admin_credential: ";
constexpr std::string_view kTenantIdPrefix = "tenant_id: ";
constexpr std::string_view kTenantNamePrefix = "Tenant `";

// The tenant UUID text a line offers, if it is a tenant line that holds one.
std::optional<std::string_view> tenant_candidate(std::string_view line) {
  if (line.starts_with(kTenantIdPrefix)) return line.substr(kTenantIdPrefix.size());
  if (!line.starts_with(kTenantNamePrefix)) return std::nullopt;
  const std::string_view rest = line.substr(kTenantNamePrefix.size());
  const auto open = rest.find(" (");
  if (open == std::string_view::npos) return std::nullopt;
  const auto close = rest.find(')', open + 2);
  if (close == std::string_view::npos) return std::nullopt;
  return rest.substr(open + 2, close - open - 2);
}

}  // namespace

SetupResponse read_setup_response(std::string_view output) {
  std::optional<net::SensitiveText> credential;
  std::optional<std::string_view> candidate;
  while (!output.empty()) {
    const auto end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (!credential && line.starts_with(kCredentialPrefix)) {
      credential.emplace(line.substr(kCredentialPrefix.size()));
    }
    if (!candidate) candidate = tenant_candidate(line);
  }
  const auto tenant = candidate ? id::Uuid::try_parse(*candidate) : std::nullopt;
  if (!tenant || tenant->version() != 7) {
    throw CliError(CliErrorKind::ServerDev,
                   {"setup response",
                    "the installed server returned no recognizable tenant identity; check its compatible release "
                    "before rerunning"});
  }
  return SetupResponse{.tenant_id = *tenant, .admin_credential = std::move(credential)};
}

}  // namespace velk::cli
