#pragma once

#include <utility>

#include "base/runtime/runtime_error.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/runtime/trace_scope.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/thread_record.hpp"
#include "python/runtime/python_span_context.hpp"

namespace velk::python {

// Runs a native operation for a blocking Python method: reads the caller's
// current OpenTelemetry span while holding the interpreter lock, releases
// the lock, then runs the operation to completion on the shared runtime
// (built by the first such call) while this thread waits, with that span as
// the trace context of everything the operation does and spawns. The lock is
// held again on every way out. The operation owns its inputs as native values
// and must not touch Python objects; its result or its exception (a
// VelkError) passes through unchanged. A runtime that cannot be built, or a
// call from a worker thread of the runtime (a hook or tool called back from
// native work), is an internal fault of the boundary (a Panic); the operation
// does not run then.
template <class T>
T run_blocking_traced(runtime::Task<T> operation) {
  runtime::TraceContext span = runtime::make_trace_context(current_python_span_context());
  InterpreterRelease release;
  try {
    runtime::TraceScope scope(std::move(span));
    return runtime::block_on(runtime::shared_runtime(), std::move(operation));
  } catch (const runtime::RuntimeFault& fault) {
    throw Panic(fault.what());
  }
}

}  // namespace velk::python
