#pragma once

// The bridge from gRPC++'s callback API to tasks on the runtime. Include it
// only where gRPC calls are made: it brings in gRPC++'s headers and Asio. The
// net library links no gRPC++: the code that starts the calls either links it
// or reaches it through the gRPC library opened at run time
// (client::GrpcLibrary).

#include <grpcpp/support/status.h>

#include <memory>
#include <utility>

#include "base/runtime/blocking_completions.hpp"
#include "base/runtime/task.hpp"

namespace velk::net {

// Waits for one call of gRPC++'s callback API. `start` begins the call and
// hands gRPC the function to call when it completes, which gRPC does on a
// thread of its own; the waiting task then resumes on its own executor on the
// runtime, with its trace context. Cancelling the waiting task runs `cancel`
// (ClientContext::TryCancel), and the call then ends with its CANCELLED status.
// The task's context does not end before the call's result has been posted
// to it (runtime::BlockingCompletions): a runtime ended with a call in flight
// waits for the call's end (by its deadline, when it has one), and then
// destroys the result, never run, with the waiting task.
template <class Start, class Cancel>
runtime::Task<grpc::Status> grpc_completion(Start start, Cancel cancel) {
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(grpc::Status)>(
      [&](auto handler) {
        using Handler = decltype(handler);
        auto slot = asio::get_associated_cancellation_slot(handler);
        auto waiting = std::make_shared<Handler>(std::move(handler));
        if (slot.is_connected()) slot.assign([cancel](asio::cancellation_type) mutable { cancel(); });
        auto executor = asio::get_associated_executor(*waiting);
        runtime::BlockingCompletions& completions = runtime::BlockingCompletions::of(executor);
        completions.begin();
        try {
          start([waiting, slot, executor, &completions](grpc::Status status) mutable {
            {
              // The waiting task and its executor go with the post: once the
              // call is counted out, the context may end, and nothing of the
              // call stays on gRPC's thread.
              const auto posting_to = std::move(executor);
              asio::post(posting_to, [waiting = std::move(waiting), slot, status = std::move(status)]() mutable {
                if (slot.is_connected()) slot.clear();
                (*waiting)(std::move(status));
              });
            }
            completions.end();
          });
        } catch (...) {
          completions.end();
          throw;
        }
      },
      asio::use_awaitable);
}

}  // namespace velk::net
