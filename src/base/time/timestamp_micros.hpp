#pragma once

// Date-times of timestamp columns as microsecond counts: the strict
// RFC 3339 form "YYYY-MM-DDTHH:MM:SS", an optional fraction after ".", and
// (for instants) "Z" or a numeric offset "+HH:MM" / "-HH:MM". Dates that do
// not exist (2024-02-30) and times beyond 23:59:59 are refused. Digits of the
// fraction beyond microseconds are dropped (the count is rounded down).

#include <cstdint>
#include <optional>
#include <string_view>

namespace velk::time {

struct ZonedTimestampMicros {
  std::int64_t utc = 0;    // microseconds since 1970-01-01T00:00:00Z of the instant
  std::int64_t local = 0;  // the date-time as written, read as if it were UTC
};

// A date-time with "Z" or an offset, the whole text consumed.
std::optional<ZonedTimestampMicros> parse_zoned_timestamp_micros(std::string_view text);

// The instant of a date-time with "Z" or an offset, in microseconds since
// 1970-01-01T00:00:00Z.
std::optional<std::int64_t> parse_utc_timestamp_micros(std::string_view text);

// A date-time without offset, the whole text consumed, in microseconds since
// 1970-01-01T00:00:00 read as UTC.
std::optional<std::int64_t> parse_naive_timestamp_micros(std::string_view text);

}  // namespace velk::time
