#pragma once

// Timing of work that must stay linear in its input. A bound far above the
// linear time and far below the quadratic one tells the two apart on a busy
// machine (or under a sanitizer) without being flaky.

#include <chrono>
#include <utility>

#include "support/address_sanitizer.hpp"

namespace velk::testing {

// Seconds that one input of 100,000 items may take through a reader. In a
// release build on a busy machine each such input takes at most about 1 s
// (a native prompt body, read, checked, written and read again), most well
// under 0.2 s; the quadratic readers this guards against took 19 s to 103 s.
// The sanitizer build is unoptimised and checks every access, which makes
// the same work 10 to 50 times slower (a native prompt body about 45 s); its
// bound is scaled alike, still below what a quadratic reader takes there.
#if defined(VELK_ADDRESS_SANITIZER)
inline constexpr double kLinearBoundSeconds = 200.0;
#else
inline constexpr double kLinearBoundSeconds = 5.0;
#endif

template <typename Work>
double seconds_taken(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  std::forward<Work>(work)();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace velk::testing
