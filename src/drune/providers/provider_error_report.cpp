#include "drune/providers/provider_error.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/error/failure_report.hpp"

namespace velk::drune {
namespace {

std::string_view provider_failure_code(std::string_view code) {
  if (code == "DRUNE_PROVIDERS_401_AUTH") return failure_code::kPromptProviderAuth;
  if (code == "DRUNE_PROVIDERS_429_RATE_LIMIT") return failure_code::kPromptProviderRateLimit;
  if (code == "DRUNE_PROVIDERS_408_TIMEOUT") return failure_code::kPromptProviderTimeout;
  if (code == "DRUNE_PROVIDERS_400_VARIANT_MISMATCH") return failure_code::kPromptProviderMismatch;
  if (code == "DRUNE_PROVIDERS_400_BAD_REQUEST") return failure_code::kValidation;
  return failure_code::kPromptProviderUpstream;
}

std::string failed_provider(const ProviderError& error) {
  return std::visit(
      [](const auto& failure) -> std::string {
        if constexpr (requires { failure.provider; }) {
          return failure.provider;
        } else {
          return {};
        }
      },
      error.failure());
}

// The report of a client failure, with the message given.
FailureReport provider_failure_report(const ProviderError& error, std::string message, std::string provider) {
  const std::string code(provider_error_code(error));
  if (const auto* remote = std::get_if<RemoteProblem>(&error.failure())) {
    FailureReport report =
        coded_report(failure_code::kUpstreamFailure, std::move(message), Json{{"provider_code", code}});
    report.remote_code = remote->code;
    return report;
  }
  return coded_report(provider_failure_code(code), std::move(message),
                      Json{{"provider", std::move(provider)}, {"provider_code", code}});
}

}  // namespace

FailureReport ProviderError::report() const { return provider_failure_report(*this, what(), failed_provider(*this)); }

FailureReport DruneRuntimeError::report() const {
  if (const auto* missing = std::get_if<ProviderNotRegistered>(&failure_)) {
    return coded_report(failure_code::kRuntimeProviderNotRegistered, what(),
                        Json{{"provider", std::string(missing->provider.id())}});
  }
  if (const auto* decode = std::get_if<ResponseDecode>(&failure_)) {
    return coded_report(failure_code::kRuntimeResponseDecode, what(),
                        Json{{"schema_name", decode->schema_name}, {"message", decode->message}});
  }
  const auto& failed = std::get<Provider>(failure_);
  return provider_failure_report(failed.source, what(), std::string(failed.provider.id()));
}

}  // namespace velk::drune
