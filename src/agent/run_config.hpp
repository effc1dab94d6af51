#pragma once

// The limits of one agent's bounded tool loop.

#include <chrono>
#include <cstdint>
#include <optional>

namespace velk::agent {

struct RunConfig {
  // Model iterations per run.
  std::uint32_t max_iterations = 10;
  // Tool calls of one iteration that run at the same time; unset means the
  // loop's own default.
  std::optional<std::uint64_t> tool_concurrency_cap = 8;
  // Recent session turns loaded at the start of a run; unset loads the
  // store's default.
  std::optional<std::uint64_t> session_recent_limit;
  // The bound on a whole run, set from whole milliseconds.
  std::optional<std::chrono::nanoseconds> timeout;
  friend bool operator==(const RunConfig&, const RunConfig&) = default;
};

// The time-out of a whole number of milliseconds; none when it is too long
// to be held (beyond about 292 years).
inline std::optional<std::chrono::nanoseconds> run_timeout_from_milliseconds(std::uint64_t milliseconds) {
  constexpr auto kLargest = static_cast<std::uint64_t>(std::chrono::nanoseconds::max().count() / 1'000'000);
  if (milliseconds > kLargest) return std::nullopt;
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace velk::agent
