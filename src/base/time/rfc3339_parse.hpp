#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "base/failure/failure.hpp"

#include "base/time/utc_instant.hpp"

namespace velk::time {

// Why a text is not a date and time. The message is the one users see.
class DateTimeParseError : public velk::Failure {
 public:
  enum class Kind {
    kOutOfRange,  // "input is out of range"
    kInvalid,     // "input contains invalid characters"
    kTooShort,    // "premature end of input"
    kTooLong,     // "trailing input"
  };

  explicit DateTimeParseError(Kind kind) : kind_(kind) {}
  Kind kind() const noexcept { return kind_; }
  const char* what() const noexcept override;

  FailureReport report() const override;

 private:
  Kind kind_;
};

// Reads an RFC 3339 date and time with any UTC offset and gives the instant
// in UTC. The reading is lenient in the platform's usual way: "T", "t" or one
// space between date and time; blanks allowed before each number, around the
// separators and at the end; the zone "Z", "z", "UTC" in any case, or an
// offset of hours and minutes with or without ":" (below 24 hours either
// way); any number of fraction digits, the first nine counting; second 60 as
// a leap second; a signed year of any length. Throws DateTimeParseError.
UtcInstant parse_rfc3339(std::string_view text);

}  // namespace velk::time
