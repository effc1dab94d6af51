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

}  // namespace velk::agent
