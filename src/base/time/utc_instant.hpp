#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

namespace velk::time {

// An instant in UTC with nanosecond resolution, over the years -262143 to
// 262143. `seconds` counts from 1970-01-01T00:00:00Z without leap seconds; a
// leap second is held as the second before it with `nanos` of one second or
// more (so 23:59:60.5 is 23:59:59 with 1'500'000'000 nanos), which keeps
// the order of instants.
struct UtcInstant {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;  // 0 to 1'999'999'999

  // The wall clock now.
  static UtcInstant now();
  static UtcInstant from_sys_time(std::chrono::system_clock::time_point time);

  friend constexpr bool operator==(const UtcInstant&, const UtcInstant&) = default;
  friend constexpr auto operator<=>(const UtcInstant&, const UtcInstant&) = default;
};

}  // namespace velk::time
