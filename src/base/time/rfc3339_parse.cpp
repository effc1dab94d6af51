#include "base/time/rfc3339_parse.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include "base/error/failure_report.hpp"
#include "base/text/utf8.hpp"
#include "base/time/civil_date.hpp"

namespace velk::time {

namespace {

using Kind = DateTimeParseError::Kind;

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

[[noreturn]] void fail(Kind kind) { throw DateTimeParseError(kind); }

bool is_unicode_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text with the scanning steps of the date reader.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  std::string_view rest() const { return rest_; }

  void skip_whitespace() {
    while (!rest_.empty()) {
      // An ASCII byte is its own code point: only the others are decoded.
      const auto first = static_cast<unsigned char>(rest_.front());
      if (first < 0x80) {
        if (first != 0x20 && (first < 0x09 || first > 0x0D)) return;
        rest_.remove_prefix(1);
      } else if (!skip_wide_whitespace()) {
        return;
      }
    }
  }

  // Skips any run of ":" and blanks (the separator inside a zone offset).
  void skip_colons_and_whitespace() {
    while (!rest_.empty()) {
      if (rest_.front() == ':') {
        rest_.remove_prefix(1);
        continue;
      }
      const auto decoded = text::decode_utf8_at(rest_, 0);
      if (!decoded || !is_unicode_whitespace(decoded->code_point)) return;
      rest_.remove_prefix(decoded->length);
    }
  }

  void expect_literal(char c) {
    if (rest_.empty()) fail(Kind::kTooShort);
    if (rest_.front() != c) fail(Kind::kInvalid);
    rest_.remove_prefix(1);
  }

  // One to `max_digits` decimal digits.
  std::int64_t number(std::size_t max_digits) {
    if (rest_.empty()) fail(Kind::kTooShort);
    if (!is_digit(rest_.front())) fail(Kind::kInvalid);
    std::int64_t value = 0;
    std::size_t count = 0;
    while (count < max_digits && count < rest_.size() && is_digit(rest_[count])) {
      const int digit = rest_[count] - '0';
      if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) fail(Kind::kOutOfRange);
      value = value * 10 + digit;
      ++count;
    }
    rest_.remove_prefix(count);
    return value;
  }

  // A field of up to `max_digits` digits after optional blanks, within
  // [minimum, maximum].
  std::int64_t field(std::size_t max_digits, std::int64_t minimum, std::int64_t maximum) {
    skip_whitespace();
    const std::int64_t value = number(max_digits);
    if (value < minimum || value > maximum) fail(Kind::kOutOfRange);
    return value;
  }

  // Four digits, or a sign and any number of digits.
  std::int64_t year() {
    skip_whitespace();
    std::int64_t value = 0;
    if (!rest_.empty() && (rest_.front() == '-' || rest_.front() == '+')) {
      const bool negative = rest_.front() == '-';
      rest_.remove_prefix(1);
      value = number(std::numeric_limits<std::size_t>::max());
      if (negative) value = -value;
    } else {
      value = number(4);
    }
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      fail(Kind::kOutOfRange);
    }
    return value;
  }

  // "." and the fraction digits, if present; digits beyond the ninth are
  // skipped.
  std::int64_t optional_fraction() {
    if (rest_.empty() || rest_.front() != '.') return 0;
    rest_.remove_prefix(1);
    const std::size_t before = rest_.size();
    std::int64_t value = number(9);
    for (std::size_t digits = before - rest_.size(); digits < 9; ++digits) value *= 10;
    while (!rest_.empty() && is_digit(rest_.front())) rest_.remove_prefix(1);
    return value;
  }

  void date_time_separator() {
    if (rest_.empty()) fail(Kind::kTooShort);
    const char c = rest_.front();
    if (c != 'T' && c != 't' && c != ' ') fail(Kind::kInvalid);
    rest_.remove_prefix(1);
  }

  // The zone: "UTC" in any case, "Z", "z", or a signed offset of hours and
  // minutes. Gives the offset in seconds east of UTC.
  std::int64_t zone() {
    skip_whitespace();
    if (rest_.size() >= 3 && ascii_lower(rest_[0]) == 'u' && ascii_lower(rest_[1]) == 't' &&
        ascii_lower(rest_[2]) == 'c') {
      rest_.remove_prefix(3);
      return 0;
    }
    if (!rest_.empty() && (rest_.front() == 'Z' || rest_.front() == 'z')) {
      rest_.remove_prefix(1);
      return 0;
    }
    if (rest_.empty()) fail(Kind::kTooShort);
    bool negative = false;
    if (rest_.front() == '+') {
      rest_.remove_prefix(1);
    } else if (rest_.front() == '-') {
      negative = true;
      rest_.remove_prefix(1);
    } else if (rest_.starts_with("\xE2\x88\x92")) {  // U+2212 MINUS SIGN
      negative = true;
      rest_.remove_prefix(3);
    } else {
      fail(Kind::kInvalid);
    }
    if (rest_.size() < 2) fail(Kind::kTooShort);
    if (!is_digit(rest_[0]) || !is_digit(rest_[1])) fail(Kind::kInvalid);
    const std::int64_t hours = (rest_[0] - '0') * 10 + (rest_[1] - '0');
    rest_.remove_prefix(2);
    skip_colons_and_whitespace();
    if (rest_.size() < 2) fail(Kind::kTooShort);
    if (!is_digit(rest_[0]) || !is_digit(rest_[1])) fail(Kind::kInvalid);
    if (rest_[0] > '5') fail(Kind::kOutOfRange);
    const std::int64_t minutes = (rest_[0] - '0') * 10 + (rest_[1] - '0');
    rest_.remove_prefix(2);
    const std::int64_t offset = hours * 3600 + minutes * 60;
    return negative ? -offset : offset;
  }

 private:
  static char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

  // Skips one white space character beyond ASCII; false when the next
  // character is none. Out of line, so that skip_whitespace's ASCII path,
  // taken at every field, stays small enough to be inlined.
  [[gnu::noinline]] bool skip_wide_whitespace() {
    const auto decoded = text::decode_utf8_at(rest_, 0);
    if (!decoded || !is_unicode_whitespace(decoded->code_point)) return false;
    rest_.remove_prefix(decoded->length);
    return true;
  }

  std::string_view rest_;
};

}  // namespace

const char* DateTimeParseError::what() const noexcept {
  switch (kind_) {
    case Kind::kOutOfRange: return "input is out of range";
    case Kind::kInvalid: return "input contains invalid characters";
    case Kind::kTooShort: return "premature end of input";
    case Kind::kTooLong: return "trailing input";
  }
  return "input contains invalid characters";
}

UtcInstant parse_rfc3339(std::string_view text) {
  Scanner scanner(text);
  const std::int64_t year = scanner.year();
  scanner.skip_whitespace();
  scanner.expect_literal('-');
  const std::int64_t month = scanner.field(2, 1, 12);
  scanner.skip_whitespace();
  scanner.expect_literal('-');
  const std::int64_t day = scanner.field(2, 1, 31);
  scanner.date_time_separator();
  const std::int64_t hour = scanner.field(2, 0, 23);
  scanner.skip_whitespace();
  scanner.expect_literal(':');
  const std::int64_t minute = scanner.field(2, 0, 59);
  scanner.skip_whitespace();
  scanner.expect_literal(':');
  const std::int64_t second = scanner.field(2, 0, 60);
  std::int64_t nanos = scanner.optional_fraction();
  scanner.skip_whitespace();
  const std::int64_t offset = scanner.zone();
  scanner.skip_whitespace();
  if (!scanner.rest().empty()) fail(Kind::kTooLong);

  const CivilDate date{year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
  if (!is_valid_date(date)) fail(Kind::kOutOfRange);
  std::int64_t whole_second = second;
  if (second == 60) {  // a leap second is held as second 59 and one more second of nanos
    whole_second = 59;
    nanos += kNanosPerSecond;
  }
  if (offset <= -kSecondsPerDay || offset >= kSecondsPerDay) fail(Kind::kOutOfRange);

  const std::int64_t seconds =
      days_from_civil(date) * kSecondsPerDay + hour * 3600 + minute * 60 + whole_second - offset;
  const CivilDate utc_date = civil_from_days(floor_div(seconds, kSecondsPerDay));
  if (utc_date.year < kMinYear || utc_date.year > kMaxYear) fail(Kind::kOutOfRange);
  return UtcInstant{seconds, static_cast<std::uint32_t>(nanos)};
}

FailureReport DateTimeParseError::report() const { return validation_report(what()); }

}  // namespace velk::time
