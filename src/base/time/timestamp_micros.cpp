#include "base/time/timestamp_micros.hpp"

#include <cstddef>

#include "base/time/civil_date.hpp"

namespace velk::time {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return offset_ == text_.size(); }
  bool take(char c) {
    if (offset_ < text_.size() && text_[offset_] == c) {
      ++offset_;
      return true;
    }
    return false;
  }
  bool take_either(char a, char b) { return take(a) || take(b); }
  std::optional<char> take_any() {
    if (offset_ == text_.size()) return std::nullopt;
    return text_[offset_++];
  }
  // Exactly `count` digits.
  std::optional<std::int64_t> digits(std::size_t count) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (offset_ == text_.size() || !is_digit(text_[offset_])) return std::nullopt;
      value = value * 10 + (text_[offset_++] - '0');
    }
    return value;
  }
  // One digit or more; the first six count as microseconds.
  std::optional<std::int64_t> fraction_micros() {
    std::int64_t micros = 0;
    std::size_t count = 0;
    while (offset_ < text_.size() && is_digit(text_[offset_])) {
      if (count < 6) micros = micros * 10 + (text_[offset_] - '0');
      ++count;
      ++offset_;
    }
    if (count == 0) return std::nullopt;
    for (std::size_t i = count; i < 6; ++i) micros *= 10;
    return micros;
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  std::string_view text_;
  std::size_t offset_ = 0;
};

// The date and time up to the zone, as microseconds read as UTC.
std::optional<std::int64_t> read_local_micros(Reader& reader) {
  const auto year = reader.digits(4);
  if (!year || !reader.take('-')) return std::nullopt;
  const auto month = reader.digits(2);
  if (!month || !reader.take('-')) return std::nullopt;
  const auto day = reader.digits(2);
  if (!day || !reader.take_either('T', 't')) return std::nullopt;
  const auto hour = reader.digits(2);
  if (!hour || !reader.take(':')) return std::nullopt;
  const auto minute = reader.digits(2);
  if (!minute || !reader.take(':')) return std::nullopt;
  const auto second = reader.digits(2);
  if (!second) return std::nullopt;
  std::int64_t micros = 0;
  if (reader.take('.')) {
    const auto fraction = reader.fraction_micros();
    if (!fraction) return std::nullopt;
    micros = *fraction;
  }
  if (*month < 1 || *month > 12 || *day < 1 ||
      *day > static_cast<std::int64_t>(days_in_month(*year, static_cast<unsigned>(*month))) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  const std::int64_t days =
      days_from_civil(CivilDate{*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)});
  const std::int64_t seconds = days * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second;
  return seconds * kMicrosPerSecond + micros;
}

// "Z", "z" or a signed offset of hours and minutes, as seconds east of UTC.
std::optional<std::int64_t> read_offset_seconds(Reader& reader) {
  if (reader.take_either('Z', 'z')) return 0;
  const auto sign = reader.take_any();
  if (sign != '+' && sign != '-') return std::nullopt;
  const auto hours = reader.digits(2);
  if (!hours || !reader.take(':')) return std::nullopt;
  const auto minutes = reader.digits(2);
  if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  const std::int64_t offset = *hours * 3600 + *minutes * 60;
  return sign == '-' ? -offset : offset;
}

}  // namespace

std::optional<ZonedTimestampMicros> parse_zoned_timestamp_micros(std::string_view text) {
  Reader reader(text);
  const auto local = read_local_micros(reader);
  if (!local) return std::nullopt;
  const auto offset = read_offset_seconds(reader);
  if (!offset || !reader.at_end()) return std::nullopt;
  return ZonedTimestampMicros{*local - *offset * kMicrosPerSecond, *local};
}

std::optional<std::int64_t> parse_utc_timestamp_micros(std::string_view text) {
  const auto zoned = parse_zoned_timestamp_micros(text);
  if (!zoned) return std::nullopt;
  return zoned->utc;
}

std::optional<std::int64_t> parse_naive_timestamp_micros(std::string_view text) {
  Reader reader(text);
  const auto local = read_local_micros(reader);
  if (!local || !reader.at_end()) return std::nullopt;
  return local;
}

}  // namespace velk::time
