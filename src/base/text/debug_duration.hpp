#pragma once

#include <chrono>
#include <string>

namespace velk::text {

// The debug form of a duration: whole seconds and the fraction without
// trailing zeros then "s" (30s, 1.5s, 2.000000001s); below a second the same
// in "ms", below a millisecond in "µs", below a microsecond in "ns" (0ns). A
// negative duration has no debug form: std::invalid_argument.
std::string debug_duration(std::chrono::nanoseconds duration);

}  // namespace velk::text
