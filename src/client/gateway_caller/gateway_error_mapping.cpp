#include "client/gateway_caller/gateway_error_mapping.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "drune/gateway/error_envelopes.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/error/velk_error_catalogue.hpp"

namespace velk::client {
namespace {

using drune::GatewayDialect;

// What a failed answer's envelope says that the problem keeps.
struct GatewayErrorClues {
  std::optional<std::string> code_candidate;
  std::optional<std::string> field;
};

GatewayErrorClues read_gateway_error_clues(GatewayDialect dialect, std::string_view body) {
  switch (dialect) {
    case GatewayDialect::OpenAiChat:
    case GatewayDialect::OpenAiResponses:
    case GatewayDialect::KuvSystemOne:
      if (auto envelope = drune::read_error_envelope<drune::OpenAiErrorEnvelope>(body)) {
        return {std::move(envelope->error.code), std::move(envelope->error.param)};
      }
      break;
    case GatewayDialect::AnthropicMessages:
      if (auto envelope = drune::read_error_envelope<drune::AnthropicErrorEnvelope>(body)) {
        return {std::move(envelope->error.code), std::nullopt};
      }
      break;
    case GatewayDialect::GoogleGenerateContent:
      if (auto envelope = drune::read_error_envelope<drune::GoogleErrorEnvelope>(body)) {
        if (envelope->error.details.empty()) break;
        return {std::move(envelope->error.details.front().reason), std::nullopt};
      }
      break;
  }
  return {};
}

bool is_platform_code(std::string_view text) {
  const std::vector<std::string> codes = spec::all_error_codes();
  return std::find(codes.begin(), codes.end(), text) != codes.end();
}

// The code the provider layer gives an HTTP status failure.
std::string status_failure_code(std::uint16_t status) {
  const drune::ProviderError failure(
      drune::ProviderError::Status{std::string(drune::kGatewayProvider), status, {}, {}});
  return std::string(drune::provider_error_code(failure));
}

}  // namespace

std::string provider_failure_remediation() {
  return std::string(spec::velk_error_catalogue_entry(spec::VelkErrorKind::AgentProviderCall).remediation);
}

drune::RemoteProblem map_gateway_error(GatewayDialect dialect, std::uint16_t status, std::string_view body) {
  GatewayErrorClues clues = read_gateway_error_clues(dialect, body);
  drune::RemoteProblem problem;
  problem.status = status;
  problem.field = std::move(clues.field);
  problem.message = "Velk gateway answered HTTP " + std::to_string(status);
  problem.remediation = provider_failure_remediation();
  if (clues.code_candidate && is_platform_code(*clues.code_candidate)) {
    if (const auto error = spec::parse_error_code(*clues.code_candidate, std::string(), Json::object())) {
      problem.message = std::string(spec::error_code_title(*error));
      problem.remediation = std::string(spec::error_code_remediation(*error));
    }
    problem.code = std::move(*clues.code_candidate);
  } else {
    problem.code = status_failure_code(status);
  }
  return problem;
}

}  // namespace velk::client
