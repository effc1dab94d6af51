#pragma once

#include <chrono>
#include <exception>
#include <utility>

#include "base/runtime/interruption.hpp"
#include "base/runtime/runtime_error.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/runtime/trace_scope.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/thread_record.hpp"
#include "python/runtime/python_span_context.hpp"

namespace velk::python {

// How often a thread waiting for native work runs the pending signal handlers.
inline constexpr std::chrono::milliseconds kSignalPollInterval{50};

// Runs the interpreter's pending signal handlers with the lock taken for
// them, and throws what one of them raised (a PythonError).
void raise_pending_signals();

// Runs the operation to completion on the shared runtime (built by the
// first such call) while this thread waits without the interpreter lock,
// which the caller has released; `span` is the trace context of everything
// the operation does and spawns. The operation owns its inputs as native
// values and must not touch Python objects; its result or its exception (a
// VelkError) passes through unchanged. A runtime that cannot be built, or a
// call from a worker thread of the runtime, is an internal fault of the
// boundary (a Panic); the operation does not run then.
//
// While it waits, the thread runs the interpreter's pending signal handlers
// every kSignalPollInterval: when one raises (Ctrl-C's KeyboardInterrupt),
// the operation is cancelled and its end awaited, and the exception is
// raised. A KeyboardInterrupt or SystemExit that a callback of the operation
// raised ends it the same way and is raised here.
template <class T>
T block_on_traced(runtime::TraceContext span, runtime::Task<T> operation) {
  try {
    runtime::TraceScope scope(std::move(span));
    return runtime::block_on_polled(runtime::shared_runtime(), std::move(operation), kSignalPollInterval,
                                    &raise_pending_signals);
  } catch (const runtime::RuntimeFault& fault) {
    throw Panic(fault.what());
  } catch (const runtime::Interruption& interruption) {
    std::rethrow_exception(interruption.cause());
  }
}

// Runs a native operation for a blocking Python method: reads the caller's
// current OpenTelemetry span while holding the interpreter lock, releases
// the lock, then runs the operation as block_on_traced does, with that span
// as its trace context. The lock is held again on every way out. Hooks and
// tools run on the blocking pool, so they may make such calls themselves.
template <class T>
T run_blocking_traced(runtime::Task<T> operation) {
  runtime::TraceContext span = runtime::make_trace_context(current_python_span_context());
  InterpreterRelease release;
  return block_on_traced(std::move(span), std::move(operation));
}

}  // namespace velk::python
