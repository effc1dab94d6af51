#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value/json.hpp"

namespace velk {

// A failure as the catalogue error it is raised as: the code of a catalogue
// entry (a coded variant's, or a nested family's kind), the text for a
// person and the structured details, which are the problem document's
// "code", "detail" and "details". The catalogue supplies the rest (title,
// status, remediation) and the code chooses the Python exception class.
struct FailureReport {
  std::string code;
  std::string message;
  Json details;
  // A code another system gave (a remote problem's), raised in place of
  // `code`, with the same message and empty details, when the catalogue has
  // it as a coded variant.
  std::optional<std::string> remote_code;
  // A text raised as the Python exception's cause (a RuntimeError).
  std::optional<std::string> cause;
};

// The codes of the catalogue entries that the layers below the catalogue
// report; the catalogue's tests check each against its entry.
namespace failure_code {
inline constexpr std::string_view kValidation = "VELK_SPEC_400_VALIDATION";
inline constexpr std::string_view kInternal = "VELK_SPEC_500_INTERNAL";
inline constexpr std::string_view kUpstreamFailure = "VELK_SPEC_502_UPSTREAM_FAILURE";
inline constexpr std::string_view kClientTransportDown = "VELK_CLIENT_503_TRANSPORT_DOWN";
inline constexpr std::string_view kPromptProviderAuth = "VELK_PROMPT_401_PROVIDER_AUTH";
inline constexpr std::string_view kPromptProviderRateLimit = "VELK_PROMPT_429_PROVIDER_RATE_LIMIT";
inline constexpr std::string_view kPromptProviderUpstream = "VELK_PROMPT_502_PROVIDER_UPSTREAM";
inline constexpr std::string_view kPromptProviderTimeout = "VELK_PROMPT_504_PROVIDER_TIMEOUT";
inline constexpr std::string_view kPromptProviderMismatch = "VELK_PROMPT_400_PROVIDER_MISMATCH";
inline constexpr std::string_view kRuntimeProviderNotRegistered = "VELK_RUNTIME_404_PROVIDER";
inline constexpr std::string_view kRuntimeResponseDecode = "VELK_RUNTIME_422_RESPONSE_DECODE";
}  // namespace failure_code

// A coded report: the code, the message and the details (null when none).
FailureReport coded_report(std::string_view code, std::string message, Json details = Json());
// Validation with the message and no details, for the rule refusals of the
// lower layers.
FailureReport validation_report(std::string message);
// Internal with the message and no details.
FailureReport internal_report(std::string message);
// Internal with a fixed message and {"source": <text>}, for failures met
// while converting values ("JSON conversion failed") or touching local files
// ("local IO failed").
FailureReport internal_report_with_source(std::string message, std::string_view source);

}  // namespace velk
