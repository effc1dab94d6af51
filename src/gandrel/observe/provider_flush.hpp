#pragma once

// The outcome of flushing the OpenTelemetry provider the client installed,
// and how it is merged with the outcome of the writer's own drain.

#include <optional>
#include <string>

#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {

// A failed provider flush: its cause text, and whether it was a timeout.
struct ProviderFlushFailure {
  std::string cause;
  bool timed_out = false;
};

// The error a flush or shutdown ends with: without a provider failure the
// native outcome unchanged (nothing for success); with one,
// VELK_SDK_504_TELEMETRY_FLUSH_TIMEOUT (timed out) or
// VELK_SDK_503_TELEMETRY_FLUSH_FAILED with details {stage: "opentelemetry",
// cause, native_code: the native error's code or null}; the native error's
// message and details are dropped then.
std::optional<spec::VelkError> merge_provider_flush(const std::optional<ProviderFlushFailure>& provider,
                                                    std::optional<spec::VelkError> native);

}  // namespace velk::gandrel::observe
