#pragma once

// The agent's road for one model call that does not go to the provider
// itself (the platform's model gateway): the request it hands over and the
// interface of whoever makes the call.

#include <chrono>
#include <string>

#include "base/runtime/cancel_signal.hpp"
#include "base/runtime/task.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/envelope/provider_response.hpp"
#include "drune/provider_name.hpp"

namespace velk::drune {

struct ModelCallRequest {
  ProviderRequest request;
  // The deployment the execution route names.
  std::string deployment;
  // The prompt's model identifier.
  std::string model;
  // The prompt's provider.
  ProviderName provider;
  // The bound on the whole exchange.
  std::chrono::nanoseconds timeout{std::chrono::seconds(600)};
};

class ModelCaller {
 public:
  virtual ~ModelCaller() = default;

  // One model call: the native answer of the request's dialect, or a thrown
  // ProviderError. Nothing happens until the task is first awaited; the
  // signal, which the caller may fire at any time, must outlive the task.
  virtual runtime::Task<ProviderResponse> call(ModelCallRequest request, const runtime::CancelSignal& cancel) const = 0;
};

}  // namespace velk::drune
