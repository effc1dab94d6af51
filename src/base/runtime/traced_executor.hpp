#pragma once

#include "base/runtime/scoped_executor.hpp"
#include "base/runtime/trace_scope.hpp"

namespace velk::runtime {

// An executor that runs every function it is given with a trace context
// installed, on top of another executor.
template <class Inner>
using TracedExecutor = ScopedExecutor<Inner, TraceContext, TraceScope>;

}  // namespace velk::runtime
