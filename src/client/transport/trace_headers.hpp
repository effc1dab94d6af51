#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velk::client {

// The W3C trace-context headers of the work running now: "traceparent"
// ("00-<trace id>-<span id>-<flags>", lowercase hexadecimal), then
// "tracestate" when the span's trace state is not empty. Empty outside a
// span.
std::vector<std::pair<std::string, std::string>> current_trace_headers();

}  // namespace velk::client
