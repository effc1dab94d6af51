#pragma once

// The connection step of the Python handles of the platform client: a handle
// is made without any input or output and connects on its first server
// operation (or in its `connect` factory), once.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/runtime/trace_scope.hpp"
#include "client/velk_client.hpp"
#include "python/binding/thread_record.hpp"
#include "python/runtime/python_span_context.hpp"
#include "python/runtime/run_blocking.hpp"

namespace velk::python {

// The client of a handle's connection: the given one, else one built from
// the ambient chain (configuration home and environment), after the
// credential exchange it needs (a supplied bearer or a fresh cached token
// is reused without a request). Throws VelkError.
inline runtime::Task<client::VelkClient> connect_handle_client(std::optional<client::VelkClient> client) {
  if (!client) co_return co_await client::connect_ambient_client();
  co_return co_await client::connect_authenticated(*client);
}

// A handle's connected value: Connected made from connect_handle_client's
// client.
template <class Connected>
runtime::Task<Connected> connect_handle(std::optional<client::VelkClient> client) {
  // Named first: GCC 12 may destroy a temporary of a co_await expression
  // twice.
  client::VelkClient connected = co_await connect_handle_client(std::move(client));
  co_return Connected{std::move(connected)};
}

// The client a handle was given (none: the ambient chain is resolved when it
// connects) and the value its connection made. Connected is what the
// handle's operations run on (an administration client, a registry client).
template <class Connected>
class ClientHandle {
 public:
  explicit ClientHandle(std::optional<client::VelkClient> client)
      : client_(std::move(client)), cell_(std::make_unique<Cell>()) {}

  // The connected value, valid as long as the handle lives. Once connected
  // this costs one atomic load. Otherwise, with the interpreter lock held on
  // entry: reads the caller's span, releases the lock, takes the connection
  // lock (so concurrent first calls make one connection and the others use
  // its value), and runs connect_handle in a trace scope of that span. A
  // failure (its VelkError) stores nothing, so the next call tries again. No
  // lock is waited for while the interpreter lock is held.
  const Connected& connected() const {
    if (cell_->ready.load(std::memory_order_acquire)) return *cell_->value;
    runtime::TraceContext span = runtime::make_trace_context(current_python_span_context());
    InterpreterRelease release;
    const std::lock_guard<std::mutex> lock(cell_->connect_lock);
    if (!cell_->ready.load(std::memory_order_acquire)) {
      cell_->value.emplace(block_on_traced(std::move(span), connect_handle<Connected>(client_)));
      cell_->ready.store(true, std::memory_order_release);
    }
    return *cell_->value;
  }

 private:
  // On the heap, so that the handle moves into its Python object.
  struct Cell {
    std::atomic<bool> ready{false};
    std::optional<Connected> value;
    std::mutex connect_lock;
  };

  std::optional<client::VelkClient> client_;
  std::unique_ptr<Cell> cell_;
};

}  // namespace velk::python
