#pragma once

// The results of blocking calls and of gRPC calls on their way back to an
// execution context. A blocking call's work runs on a pool thread, and a gRPC
// call completes on a thread of gRPC's; each hands its result to the awaiting
// task's context by posting to it, and the context must still exist when it
// does. The context's end waits until every such call has posted (into a
// stopped context, where its end destroys what was posted, as it destroys
// every task still pending).

#include <asio/execution/context.hpp>
#include <asio/execution_context.hpp>
#include <asio/query.hpp>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace velk::runtime {

class BlockingCompletions final : public asio::execution_context::service {
 public:
  static asio::execution_context::id id;

  explicit BlockingCompletions(asio::execution_context& context) : asio::execution_context::service(context) {}

  // The completions of the context `executor` posts to.
  template <class Executor>
  static BlockingCompletions& of(const Executor& executor) {
    return asio::use_service<BlockingCompletions>(asio::query(executor, asio::execution::context));
  }

  // A call whose result will be posted to the context; each is ended once,
  // after its post, by a thread that then holds nothing of the call.
  void begin();
  void end();

 private:
  // Waits, as the context ends, for every call begun to end.
  void shutdown() override;

  std::mutex mutex_;
  std::condition_variable ended_;
  std::size_t pending_ = 0;
};

}  // namespace velk::runtime
