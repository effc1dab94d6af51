#pragma once

#include <optional>
#include <utility>

#include "base/runtime/runtime_error.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/trace_scope.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/thread_record.hpp"
#include "python/runtime/python_span_context.hpp"

namespace velk::python {

// Runs a native operation for a blocking Python method: reads the caller's
// current OpenTelemetry span while holding the interpreter lock, releases
// the lock, then drives the operation to completion on the calling thread
// within the shared runtime (built by the first such call), with that span
// as the trace context of everything it does and spawns. The lock is held
// again on every way out. The operation owns its inputs as native values and
// must not touch Python objects; its result or its exception (a VelkError)
// passes through unchanged. A runtime that cannot be built, or a call from a
// thread that already drives the runtime (a hook or tool called back from
// native work), is an internal fault of the boundary (a Panic); the
// operation does not run then.
template <class Operation>
decltype(auto) run_blocking_traced(Operation&& operation) {
  std::optional<runtime::SpanContext> span = current_python_span_context();
  auto traced = runtime::trace_context_scope(std::move(span), std::forward<Operation>(operation));
  InterpreterRelease release;
  try {
    return runtime::shared_runtime().block_on(std::move(traced));
  } catch (const runtime::RuntimeFault& fault) {
    throw Panic(fault.what());
  }
}

}  // namespace velk::python
