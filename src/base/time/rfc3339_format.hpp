#pragma once

#include <string>

#include "base/time/utc_instant.hpp"

namespace velk::time {

// RFC 3339 text of an instant in UTC: the year with four digits (a sign and
// at least four digits outside 0 to 9999), "-" month "-" day "T" hours ":"
// minutes ":" seconds (60 during a leap second), then a fraction only when
// the sub-second part is not zero (3 digits for whole milliseconds, 6 for
// whole microseconds, else 9), then the zone.

// Zone "Z": 2025-01-02T03:04:05.500Z. The form of every record and document.
std::string rfc3339_z_text(const UtcInstant& instant);

// Zone "+00:00": 2024-05-01T12:00:00.250+00:00. The form of printed summaries.
std::string rfc3339_utc_text(const UtcInstant& instant);

}  // namespace velk::time
