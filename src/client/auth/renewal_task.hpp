#pragma once

// The renewal of a saved login on a blocking worker thread. It runs to its
// end whether anyone still waits for it or not, and keeps its outcome until a
// waiter collects it.

#include <exception>
#include <future>
#include <memory>
#include <optional>

#include "base/runtime/task.hpp"
#include "client/auth/oauth_exchange.hpp"
#include "client/auth/saved_login_source.hpp"

namespace velk::client {

class RenewalTask {
 public:
  // The token, or what the renewal threw: a ClientError, or the platform
  // error VELK_SPEC_500_INTERNAL "renewable mint task joins: ..." when it
  // ended without a result.
  struct Outcome {
    std::optional<RenewedToken> renewed;
    std::exception_ptr failure;
  };

  // Starts fresh_access_token of the source on the shared blocking pool.
  static std::shared_ptr<RenewalTask> start(std::shared_ptr<const SavedLoginSource> source, OAuthClient oauth);

  // Waits for the end without holding a worker of the runtime. Only the
  // waiting is cancelled with the caller; the renewal runs on.
  runtime::Task<Outcome> outcome() const;

 private:
  explicit RenewalTask(std::shared_future<RenewedToken> result) : result_(std::move(result)) {}

  std::shared_future<RenewedToken> result_;
};

}  // namespace velk::client
