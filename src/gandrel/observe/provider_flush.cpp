#include "gandrel/observe/provider_flush.hpp"

#include <utility>

#include "base/value/json.hpp"

namespace velk::gandrel::observe {

std::optional<spec::VelkError> merge_provider_flush(const std::optional<ProviderFlushFailure>& provider,
                                                    std::optional<spec::VelkError> native) {
  if (!provider) return native;
  Json details = Json::object();
  details["stage"] = "opentelemetry";
  details["cause"] = provider->cause;
  details["native_code"] = native ? Json(std::string(spec::error_code_str(*native))) : Json();
  if (provider->timed_out) {
    return spec::VelkError(spec::VelkErrorKind::SdkTelemetryFlushTimeout,
                           "the managed OpenTelemetry provider did not flush completed spans within its export "
                           "timeout (" +
                               provider->cause + ")",
                           std::move(details));
  }
  return spec::VelkError(spec::VelkErrorKind::SdkTelemetryFlushFailed,
                         "the managed OpenTelemetry provider failed to flush completed spans (" + provider->cause + ")",
                         std::move(details));
}

}  // namespace velk::gandrel::observe
