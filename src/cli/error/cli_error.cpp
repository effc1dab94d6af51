#include "cli/error/cli_error.hpp"

#include <array>
#include <stdexcept>

#include "base/text/debug.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::cli {
namespace {

// One variant's catalogue row. The message template's "{}" take the payload
// texts in order; `payload_count` may exceed the placeholders (the release
// host of ServerReleaseUnavailable feeds the remediation).
struct CliErrorRow {
  CliErrorKind kind;
  std::string_view name;
  std::string_view code;
  std::uint16_t status;
  std::string_view title;
  std::string_view remediation;
  std::string_view message;
  std::size_t payload_count;
};

// clang-format off
constexpr std::array<CliErrorRow, kCliErrorKindCount> kCliErrorRows = {{
    {CliErrorKind::ServerDev, "ServerDev", "VELK_CLI_503_SERVER_DEV", 503, "Local server setup failed",
     "Follow the stage's recovery guidance and rerun with the same tenant and configuration directory; active tenant credentials are never reissued.",
     "local server {} failed: {}", 2},
    {CliErrorKind::QueryConfig, "QueryConfig", "VELK_CLI_400_QUERY_CONFIG", 400, "Query configuration missing",
     "Pass --server or set VELK_SERVER_URL; the credential comes from the ambient chain.",
     "query configuration is missing {}", 1},
    {CliErrorKind::Query, "Query", "VELK_CLI_500_QUERY", 500, "Davrin query failed",
     "Inspect the stable query error and terminal diagnostics, then retry.",
     "query failed: {}", 1},
    {CliErrorKind::RegistryRefUnsupported, "RegistryRefUnsupported", "VELK_CLI_400_REGISTRY_REF_UNSUPPORTED", 400,
     "Registry ref resolution is not implemented",
     "Pass a filesystem path to a Verifier card YAML or JSON file whose `implementation.kind` is `eval`.",
     "registry-resolved eval refs are not supported yet; pass a card file path", 1},
    {CliErrorKind::JudgeMockRequired, "JudgeMockRequired", "VELK_CLI_400_JUDGE_MOCK_REQUIRED", 400, "Judge mock required",
     "Pass --judge-mock for Eval specs containing LLM judge tasks.",
     "LLM judge tasks require --judge-mock", 0},
    {CliErrorKind::CardExtensionUnsupported, "CardExtensionUnsupported", "VELK_CLI_400_CARD_EXTENSION_UNSUPPORTED", 400,
     "Verifier card extension unsupported", "Use .json, .yaml, or .yml for Verifier card files.",
     "verifier card file extension is not supported: {}", 1},
    {CliErrorKind::NotEvalCard, "NotEvalCard", "VELK_CLI_400_NOT_EVAL_CARD", 400, "Card file is not an eval Verifier card",
     "Pass a Velk card envelope with kind: Verifier and implementation.kind: eval.",
     "card file must contain kind: Verifier with implementation.kind: eval", 0},
    {CliErrorKind::RecordsParse, "RecordsParse", "VELK_CLI_400_RECORDS_PARSE", 400, "Records JSONL parse failed",
     "Verify each non-empty line is one EvalRecordObservation JSON object.",
     "records JSONL parse failed for {}: {}", 2},
    {CliErrorKind::Parse, "Parse", "VELK_CLI_400_PARSE", 400, "CLI input parse failed",
     "Check the file against the expected Velk YAML or JSON shape.",
     "{} parse failed for {}: {}", 3},
    {CliErrorKind::EvalSpecInvalid, "EvalSpecInvalid", "VELK_CLI_400_EVAL_SPEC_INVALID", 400, "Eval spec invalid",
     "Fix the eval implementation spec on the Verifier card before running the evaluation.",
     "eval spec validation failed: {}", 1},
    {CliErrorKind::Io, "Io", "VELK_CLI_500_IO", 500, "CLI filesystem IO failed",
     "Check file paths and permissions, then retry.",
     "io failed: {}", 1},
    {CliErrorKind::EvalEngine, "EvalEngine", "VELK_CLI_500_EVAL_ENGINE", 500, "Eval engine failed",
     "Inspect the Eval spec, records, scenarios, and CLI logs.",
     "eval engine failed: {}", 1},
    {CliErrorKind::Orchestrator, "Orchestrator", "VELK_CLI_500_ORCHESTRATOR", 500, "Eval orchestrator failed",
     "Inspect agent endpoint responses and scenario configuration.",
     "eval orchestrator failed: {}", 1},
    {CliErrorKind::InvalidArgument, "InvalidArgument", "VELK_CLI_400_INVALID_ARGUMENT", 400, "Invalid CLI argument",
     "Fix the argument and retry.",
     "invalid {} {}: {}", 3},
    {CliErrorKind::CardLoad, "CardLoad", "VELK_CLI_400_CARD_LOAD", 400, "Card load failed",
     "Fix the card files and local references, then retry.",
     "card load failed: load failed with {} diagnostic(s)", 1},
    {CliErrorKind::Platform, "Platform", "", 0, "", "", "", 0},
    {CliErrorKind::ClientConfigFailed, "ClientConfigFailed", "VELK_CLI_400_CLIENT_CONFIG", 400, "Client configuration failed",
     "Pass a valid server URL and configure a Velk credential.",
     "client configuration failed: {}", 1},
    {CliErrorKind::NoCredentials, "NoCredentials", "VELK_CLI_401_NO_CREDENTIALS", 401, "No Velk credentials",
     "Set VELK_ACCESS_TOKEN, configure workload identity or VELK_API_KEY, or add [default].api_key to ~/.config/velk/credentials.toml.",
     "no Velk credentials available", 0},
    {CliErrorKind::NoPlatformCredential, "NoPlatformCredential", "VELK_CLI_401_NO_PLATFORM_CREDENTIAL", 401, "No platform credential",
     "Set VELK_PLATFORM_CREDENTIAL to a platform credential for this deployment.",
     "no platform credential available", 0},
    {CliErrorKind::NoRefreshToken, "NoRefreshToken", "VELK_CLI_401_NO_REFRESH_TOKEN", 401, "No refresh token",
     "Set VELK_REFRESH_TOKEN to the refresh token to rotate.",
     "no refresh token available", 0},
    {CliErrorKind::ClientTransport, "ClientTransport", "VELK_CLI_503_CLIENT_TRANSPORT", 503, "Velk server unavailable",
     "Check the server URL and network connectivity, then retry.",
     "card client transport failed: {}", 1},
    {CliErrorKind::Output, "Output", "VELK_CLI_500_OUTPUT", 500, "CLI output failed",
     "Retry the command or use --format text.",
     "card output serialization failed: {}", 1},
    {CliErrorKind::DeleteSelectorExact, "DeleteSelectorExact", "VELK_CLI_400_DELETE_SELECTOR_EXACT", 400, "Delete selector is not exact",
     "Pass --uid, or pass --kind, --space, --name, and --version.",
     "delete requires --uid or an explicit --version; named selectors never default to latest", 0},
    {CliErrorKind::ServerHostUnsupported, "ServerHostUnsupported", "VELK_CLI_400_SERVER_HOST_UNSUPPORTED", 400, "Server host unsupported",
     "Run the server on macOS on aarch64 or Linux (glibc) on x86_64 or aarch64, or use the official container image.",
     "no official velk-server bundle for {}/{}", 2},
    {CliErrorKind::ServerReleaseUnavailable, "ServerReleaseUnavailable", "VELK_CLI_503_SERVER_RELEASE_UNAVAILABLE", 503, "Server release unavailable",
     "Check network access to {}, then retry; the current installation is unchanged.",
     "server release unavailable: {}", 2},
    {CliErrorKind::ServerReleaseUnverified, "ServerReleaseUnverified", "VELK_CLI_422_SERVER_RELEASE_UNVERIFIED", 422, "Server release unverified",
     "Retry the install; if it fails again, report the release. The current installation is unchanged.",
     "server release failed verification: {}", 1},
    {CliErrorKind::ServerVersionIncompatible, "ServerVersionIncompatible", "VELK_CLI_409_SERVER_VERSION_INCOMPATIBLE", 409, "Server version incompatible",
     "Upgrade the velk CLI to the server's version line (pip install -U velk, or npm install velk-ai@latest), then retry.",
     "velk CLI {} cannot run velk-server {}", 2},
    {CliErrorKind::McpHostSelection, "McpHostSelection", "VELK_CLI_400_MCP_HOST_SELECTION", 400, "MCP host selection required",
     "Pass --host for each host to connect (codex, claude-code, copilot-cli, vscode, cursor, pi, hermes); install and open the host first if none is detected.",
     "MCP host selection required: {}", 1},
    {CliErrorKind::McpHostInstall, "McpHostInstall", "VELK_CLI_409_MCP_HOST_INSTALL", 409, "MCP host installation failed",
     "Fix the problem reported for each failed host, then rerun; hosts reported as added, updated, or unchanged are already connected.",
     "MCP host installation failed for {}", 1},
    {CliErrorKind::McpProxy, "McpProxy", "VELK_CLI_503_MCP_PROXY", 503, "MCP proxy failed",
     "Check that the Velk server URL is reachable and serves /mcp, and that the host launches `velk mcp proxy` over stdio, then reconnect the host.",
     "MCP proxy failed: {}", 1},
}};
// clang-format on

constexpr bool rows_follow_the_kinds() {
  for (std::size_t i = 0; i < kCliErrorRows.size(); ++i) {
    if (static_cast<std::size_t>(kCliErrorRows[i].kind) != i) return false;
  }
  return true;
}
static_assert(rows_follow_the_kinds(), "one catalogue row per CliErrorKind, in order");

const CliErrorRow& row_of(CliErrorKind kind) { return kCliErrorRows.at(static_cast<std::size_t>(kind)); }

// The template with each "{}" replaced by the next text; texts beyond the
// placeholders are left out.
std::string fill_template(std::string_view pattern, const std::vector<std::string>& texts) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "{}") == 0) {
      out += texts.at(next++);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string coded_message(CliErrorKind kind, const std::vector<std::string>& payload) {
  if (kind == CliErrorKind::InvalidArgument) {
    return fill_template(row_of(kind).message, {payload[0], text::debug_quoted(payload[1]), payload[2]});
  }
  return fill_template(row_of(kind).message, payload);
}

}  // namespace

CliError::CliError(CliErrorKind kind, std::vector<std::string> payload) : kind_(kind), payload_(std::move(payload)) {
  if (kind == CliErrorKind::Platform) throw std::invalid_argument("Platform wraps a platform error");
  if (payload_.size() != row_of(kind).payload_count) {
    throw std::invalid_argument("wrong number of payload texts for " + std::string(row_of(kind).name));
  }
  message_ = coded_message(kind_, payload_);
}

CliError::CliError(spec::VelkError error)
    : kind_(CliErrorKind::Platform), platform_(std::move(error)), message_(platform_->text()) {}

std::string_view CliError::code() const { return platform_ ? spec::error_code_str(*platform_) : row_of(kind_).code; }

std::uint16_t CliError::status() const {
  return platform_ ? spec::error_code_http_status(*platform_) : row_of(kind_).status;
}

std::string_view CliError::title() const {
  return platform_ ? spec::error_code_title(*platform_) : row_of(kind_).title;
}

std::string CliError::remediation() const {
  if (platform_) return std::string(spec::error_code_remediation(*platform_));
  if (kind_ == CliErrorKind::ServerReleaseUnavailable) return fill_template(row_of(kind_).remediation, {payload_[1]});
  return std::string(row_of(kind_).remediation);
}

CliError cli_invalid_argument(std::string argument, std::string value, std::string expected) {
  return CliError(CliErrorKind::InvalidArgument, {std::move(argument), std::move(value), std::move(expected)});
}

CliError cli_invalid_argument_as_written(std::string argument, std::string value, std::string expected) {
  CliError error = cli_invalid_argument(std::move(argument), std::move(value), std::move(expected));
  error.message_ = fill_template(row_of(CliErrorKind::InvalidArgument).message, error.payload_);
  return error;
}

CliError cli_card_load_failed(std::size_t diagnostic_count) {
  return CliError(CliErrorKind::CardLoad, {std::to_string(diagnostic_count)});
}

CommandFailure CommandFailure::coded(CliError error) { return CommandFailure(std::move(error)); }

CommandFailure CommandFailure::problem(spec::VelkError error) { return CommandFailure(std::move(error)); }

CommandFailure CommandFailure::coded_with_output(CliError error, std::string output) {
  CommandFailure failure(std::move(error));
  failure.output_ = std::move(output);
  return failure;
}

std::string cli_error_message(const CommandFailure& failure) {
  if (const CliError* error = failure.coded_error()) return error->message();
  const Json document = spec::velk_error_to_problem_json(*failure.problem_error());
  const auto detail = document.find("detail");
  return detail != document.end() && detail->is_string() ? detail->get<std::string>() : "query failed";
}

spec::VelkError CliError::to_velk_error() const {
  if (platform_) return *platform_;
  return spec::VelkError(spec::VelkErrorKind::Internal, message_, Json{{"code", code()}});
}

}  // namespace velk::cli
