#include "python/errors/provider_failures.hpp"

#include <string>

namespace velk::python {
namespace {

spec::VelkErrorKind provider_failure_kind(std::string_view code) {
  using K = spec::VelkErrorKind;
  if (code == "DRUNE_PROVIDERS_401_AUTH") return K::PromptProviderAuth;
  if (code == "DRUNE_PROVIDERS_429_RATE_LIMIT") return K::PromptProviderRateLimit;
  if (code == "DRUNE_PROVIDERS_408_TIMEOUT") return K::PromptProviderTimeout;
  if (code == "DRUNE_PROVIDERS_400_VARIANT_MISMATCH") return K::PromptProviderMismatch;
  if (code == "DRUNE_PROVIDERS_400_BAD_REQUEST") return K::Validation;
  return K::PromptProviderUpstream;
}

std::string provider_failure_provider(const drune::ProviderError& error) {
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

// The platform error of a client failure, with the message given.
spec::VelkError provider_failure_as_velk_error(const drune::ProviderError& error, std::string message,
                                               std::string provider) {
  const std::string code(drune::provider_error_code(error));
  if (const auto* remote = std::get_if<drune::RemoteProblem>(&error.failure())) {
    if (auto known = spec::parse_error_code(remote->code, message, Json::object())) return std::move(*known);
    return spec::VelkError(spec::VelkErrorKind::UpstreamFailure, std::move(message), Json{{"provider_code", code}});
  }
  return spec::VelkError(provider_failure_kind(code), std::move(message),
                         Json{{"provider", std::move(provider)}, {"provider_code", code}});
}

}  // namespace

spec::VelkError provider_error_to_velk_error(const drune::ProviderError& error) {
  return provider_failure_as_velk_error(error, error.what(), provider_failure_provider(error));
}

spec::VelkError drune_runtime_error_to_velk_error(const drune::DruneRuntimeError& error) {
  using D = drune::DruneRuntimeError;
  if (const auto* missing = std::get_if<D::ProviderNotRegistered>(&error.failure())) {
    return spec::VelkError(spec::VelkErrorKind::RuntimeProviderNotRegistered, error.what(),
                           Json{{"provider", std::string(missing->provider.id())}});
  }
  if (const auto* decode = std::get_if<D::ResponseDecode>(&error.failure())) {
    return spec::VelkError(spec::VelkErrorKind::RuntimeResponseDecode, error.what(),
                           Json{{"schema_name", decode->schema_name}, {"message", decode->message}});
  }
  const auto& failed = std::get<D::Provider>(error.failure());
  return provider_failure_as_velk_error(failed.source, error.what(), std::string(failed.provider.id()));
}

}  // namespace velk::python
