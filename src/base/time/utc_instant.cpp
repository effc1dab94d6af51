#include "base/time/utc_instant.hpp"

namespace velk::time {

UtcInstant UtcInstant::from_sys_time(std::chrono::system_clock::time_point time) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
  const auto whole = std::chrono::floor<std::chrono::seconds>(since_epoch);
  return UtcInstant{whole.count(), static_cast<std::uint32_t>((since_epoch - whole).count())};
}

UtcInstant UtcInstant::now() { return from_sys_time(std::chrono::system_clock::now()); }

}  // namespace velk::time
