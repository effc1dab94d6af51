#pragma once

// The one interface through which every provider client is called.

#include <memory>

#include "base/runtime/task.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/envelope/provider_response.hpp"
#include "drune/provider_name.hpp"
#include "drune/providers/provider_stream.hpp"

namespace velk::drune {

// A provider client, used through shared handles from any thread: the
// registry, an agent and the calls in flight may hold the same client at
// once, and calls may run concurrently on it. A client keeps no per-call
// state outside what it locks itself.
//
// `call` and `stream` take the request by value; the operation starts when
// it is first awaited, runs in the caller's task and must not outlive the
// client. Every failure is thrown as ProviderError; dropping the operation
// before it ends drops the request and the unfinished work.
class ProviderClient {
 public:
  ProviderClient() = default;
  ProviderClient(const ProviderClient&) = default;
  ProviderClient& operator=(const ProviderClient&) = default;
  virtual ~ProviderClient() = default;

  virtual runtime::Task<ProviderResponse> call(ProviderRequest request) const = 0;
  // The complete ordered list of the reply's events, once it has ended.
  virtual runtime::Task<ProviderStream> stream(ProviderRequest request) const = 0;
  // The name the client registers under.
  virtual ProviderName name() const = 0;
};

using ProviderClientHandle = std::shared_ptr<const ProviderClient>;

}  // namespace velk::drune
