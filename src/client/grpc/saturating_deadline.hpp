#pragma once

// A deadline that saturates rather than overflows.

#include <chrono>

namespace velk::client {

// `from` plus `span`, or the clock's last instant when that is later.
template <class Clock>
typename Clock::time_point saturating_after(typename Clock::time_point from, std::chrono::milliseconds span) {
  const auto room = std::chrono::floor<std::chrono::milliseconds>(Clock::time_point::max() - from);
  return span >= room ? Clock::time_point::max() : from + span;
}

}  // namespace velk::client
