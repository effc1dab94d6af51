#pragma once

// The RFC 3339 text of one TIMESTAMP_TZ cell: the stored instant seen at
// its writer's own UTC offset.

#include <cstdint>
#include <optional>
#include <string>

namespace velk::ingest {

// `utc` is the instant and `local` the writer's wall clock at it, both in
// microseconds since the epoch; `local` minus `utc` is the offset, which
// must lie strictly within one day. The offset is taken in whole seconds
// (toward zero), then to the nearest minute (half a minute away from zero,
// at most 23:59), and the wall time shown is the instant at that offset, so
// the text always names the stored instant: date "T" time, a fraction only when
// the sub-second part is not zero (3 digits for whole milliseconds, else
// 6), then "Z" for a zero offset or the sign, hours ":" minutes. None when
// the offset is a day or more, or a date lies beyond the calendar's years.
std::optional<std::string> timestamp_tz_text(std::int64_t utc_micros, std::int64_t local_micros);

}  // namespace velk::ingest
