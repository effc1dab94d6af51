#include "ingest/variant/variant_to_json.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/error/failure_report.hpp"
#include "base/text/base64.hpp"
#include "base/text/hex.hpp"
#include "base/time/civil_date.hpp"
#include "base/time/rfc3339_format.hpp"
#include "ingest/variant/variant_format.hpp"

namespace velk::ingest {

namespace {

// Decimals hold up to 38 digits: a 128-bit integer (a GCC extension).
__extension__ using Int128 = __int128;

[[noreturn]] void refuse(const std::string& why) { throw VariantDecodeError("invalid Variant: " + why); }

std::uint64_t read_le(std::string_view bytes, std::size_t at, int width) {
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(width)) refuse("truncated value");
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

std::int64_t read_signed(std::string_view bytes, std::size_t at, int width) {
  const std::uint64_t raw = read_le(bytes, at, width);
  const int shift = 64 - 8 * width;
  return static_cast<std::int64_t>(raw << shift) >> shift;
}

std::string two_digits(std::int64_t value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// Dates are shown for the years the calendar holds.
void check_days(std::int64_t days) {
  constexpr std::int64_t kFirst = time::days_from_civil({time::kMinYear, 1, 1});
  constexpr std::int64_t kLast = time::days_from_civil({time::kMaxYear, 12, 31});
  if (days < kFirst || days > kLast) refuse("date beyond the calendar's years");
}

std::string date_text(std::int64_t days) {
  check_days(days);
  const time::CivilDate date = time::civil_from_days(days);
  std::string year = std::to_string(date.year < 0 ? -date.year : date.year);
  while (year.size() < 4) year.insert(0, "0");
  if (date.year < 0) year.insert(0, "-");
  return year + "-" + two_digits(date.month) + "-" + two_digits(date.day);
}

// Seconds and sub-second units of a count of `units` per second, rounded
// down.
std::pair<std::int64_t, std::int64_t> split_units(std::int64_t count, std::int64_t units) {
  std::int64_t whole = count / units;
  std::int64_t rest = count % units;
  if (rest < 0) {
    rest += units;
    --whole;
  }
  return {whole, rest};
}

std::string clock_text(std::int64_t second_of_day) {
  return two_digits(second_of_day / 3600) + ":" + two_digits(second_of_day / 60 % 60) + ":" +
         two_digits(second_of_day % 60);
}

std::string fraction(std::int64_t value, int digits) {
  std::string text = std::to_string(value);
  while (static_cast<int>(text.size()) < digits) text.insert(0, "0");
  return text;
}

std::string timestamp_utc_text(std::int64_t count, std::int64_t units) {
  const auto [seconds, rest] = split_units(count, units);
  check_days(split_units(seconds, time::kSecondsPerDay).first);
  const auto nanos = static_cast<std::uint32_t>(rest * (1'000'000'000 / units));
  return time::rfc3339_utc_text(time::UtcInstant{seconds, nanos});
}

std::string timestamp_ntz_text(std::int64_t count, std::int64_t units, int digits) {
  const auto [seconds, rest] = split_units(count, units);
  const auto [days, second_of_day] = split_units(seconds, time::kSecondsPerDay);
  return date_text(days) + "T" + clock_text(second_of_day) + "." + fraction(rest, digits);
}

std::string time_text(std::int64_t micros) {
  const auto [seconds, rest] = split_units(micros, 1'000'000);
  if (seconds < 0 || seconds >= time::kSecondsPerDay) refuse("time of day out of range");
  std::string text = clock_text(seconds);
  if (rest == 0) return text;
  std::string digits = fraction(rest, 6);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

Json finite_number(double value) {
  if (!std::isfinite(value)) refuse("a float or double that is not finite has no JSON form");
  return Json(value);
}

// A decimal of `width` bytes after its scale byte.
Json decimal_json(std::string_view bytes, std::size_t at, int width) {
  const auto scale = static_cast<unsigned>(read_le(bytes, at, 1));
  if (scale > 38) refuse("decimal scale above 38");
  Int128 unscaled = 0;
  if (width == 16) {
    const std::uint64_t low = read_le(bytes, at + 1, 8);
    const auto high = static_cast<std::int64_t>(read_le(bytes, at + 9, 8));
    unscaled = (static_cast<Int128>(high) << 64) | low;
  } else {
    unscaled = read_signed(bytes, at + 1, width);
  }
  Int128 divisor = 1;
  for (unsigned i = 0; i < scale; ++i) divisor *= 10;
  if (unscaled % divisor == 0) {
    const Int128 whole = unscaled / divisor;
    if (whole >= 0 && whole <= static_cast<Int128>(UINT64_MAX)) return Json(static_cast<std::uint64_t>(whole));
    if (whole < 0 && whole >= static_cast<Int128>(INT64_MIN)) return Json(static_cast<std::int64_t>(whole));
    return Json(static_cast<double>(whole));
  }
  return Json(static_cast<double>(unscaled) / std::pow(10.0, scale));
}

class VariantReader {
 public:
  VariantReader(std::string_view metadata, std::string_view value) : value_(value) { read_metadata(metadata); }

  Json read() { return read_value(0, value_.size(), 0); }

 private:
  void read_metadata(std::string_view metadata) {
    const auto header = static_cast<std::uint8_t>(read_le(metadata, 0, 1));
    if ((header & 0x0F) != kVariantVersion) refuse("metadata version is not 1");
    const int width = ((header >> 6) & 0x03) + 1;
    const std::uint64_t count = read_le(metadata, 1, width);
    const std::size_t offsets_at = 1 + static_cast<std::size_t>(width);
    if (count > (metadata.size() - offsets_at) / static_cast<std::size_t>(width))
      refuse("dictionary larger than its bytes");
    const std::size_t bytes_at = offsets_at + (count + 1) * static_cast<std::size_t>(width);
    if (bytes_at > metadata.size()) refuse("dictionary offsets beyond the metadata");
    std::uint64_t previous = 0;
    names_.reserve(count);
    for (std::uint64_t i = 0; i <= count; ++i) {
      const std::uint64_t offset = read_le(metadata, offsets_at + i * static_cast<std::size_t>(width), width);
      if (offset < previous || offset > metadata.size() - bytes_at) refuse("dictionary offsets out of order or range");
      if (i > 0) names_.push_back(metadata.substr(bytes_at + previous, offset - previous));
      previous = offset;
    }
  }

  // The value at `at`, which may use the bytes up to `limit`.
  Json read_value(std::size_t at, std::size_t limit, int depth) {
    const std::string_view bytes = value_.substr(0, limit);
    const auto header = static_cast<std::uint8_t>(read_le(bytes, at, 1));
    const auto basic = static_cast<VariantBasicType>(header & 0x03);
    const int value_header = header >> 2;
    switch (basic) {
      case VariantBasicType::kShortString: {
        const auto length = static_cast<std::size_t>(value_header);
        if (length > bytes.size() - at - 1) refuse("truncated value");
        return Json(std::string(bytes.substr(at + 1, length)));
      }
      case VariantBasicType::kPrimitive: return read_primitive(bytes, at + 1, value_header);
      case VariantBasicType::kObject:
      case VariantBasicType::kArray: break;
    }
    if (depth == kMaxVariantReadDepth) refuse("lists and objects nest deeper than 64 levels");
    const bool object = basic == VariantBasicType::kObject;
    const int offset_width = (value_header & 0x03) + 1;
    const int id_width = object ? ((value_header >> 2) & 0x03) + 1 : 0;
    const bool large = object ? (value_header & 0x10) != 0 : (value_header & 0x04) != 0;
    const std::uint64_t count = read_le(bytes, at + 1, large ? 4 : 1);
    const std::size_t ids_at = at + 1 + (large ? 4 : 1);
    const std::size_t room = bytes.size() > ids_at ? bytes.size() - ids_at : 0;
    if (count > room / static_cast<std::size_t>(id_width + offset_width)) refuse("more members than bytes");
    const std::size_t offsets_at = ids_at + count * static_cast<std::size_t>(id_width);
    const std::size_t data_at = offsets_at + (count + 1) * static_cast<std::size_t>(offset_width);
    const std::uint64_t data_size = read_le(bytes, offsets_at + count * offset_width, offset_width);
    if (data_at > bytes.size() || data_size > bytes.size() - data_at) refuse("members beyond the value's bytes");
    const std::size_t data_end = data_at + data_size;

    Json out = object ? Json::object() : Json::array();
    std::string_view previous_name;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t start = read_le(bytes, offsets_at + i * offset_width, offset_width);
      if (start >= data_size) refuse("member offset beyond the value's bytes");
      Json member = read_value(data_at + start, data_end, depth + 1);
      if (!object) {
        out.push_back(std::move(member));
        continue;
      }
      const std::uint64_t id = read_le(bytes, ids_at + i * id_width, id_width);
      if (id >= names_.size()) refuse("field id beyond the dictionary");
      const std::string_view name = names_[id];
      if (i > 0 && !(previous_name < name)) refuse("object field names are not in ascending order");
      previous_name = name;
      out[std::string(name)] = std::move(member);
    }
    return out;
  }

  // The primitive of `type_id` whose bytes start at `body`.
  Json read_primitive(std::string_view bytes, std::size_t body, int type_id) {
    switch (static_cast<VariantPrimitive>(type_id)) {
      case VariantPrimitive::kNull: return Json(nullptr);
      case VariantPrimitive::kTrue: return Json(true);
      case VariantPrimitive::kFalse: return Json(false);
      case VariantPrimitive::kInt8: return Json(read_signed(bytes, body, 1));
      case VariantPrimitive::kInt16: return Json(read_signed(bytes, body, 2));
      case VariantPrimitive::kInt32: return Json(read_signed(bytes, body, 4));
      case VariantPrimitive::kInt64: return Json(read_signed(bytes, body, 8));
      case VariantPrimitive::kDouble: {
        const std::uint64_t bits = read_le(bytes, body, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return finite_number(value);
      }
      case VariantPrimitive::kFloat: {
        const auto bits = static_cast<std::uint32_t>(read_le(bytes, body, 4));
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return finite_number(static_cast<double>(value));
      }
      case VariantPrimitive::kDecimal4: return decimal_json(bytes, body, 4);
      case VariantPrimitive::kDecimal8: return decimal_json(bytes, body, 8);
      case VariantPrimitive::kDecimal16: return decimal_json(bytes, body, 16);
      case VariantPrimitive::kDate: return Json(date_text(read_signed(bytes, body, 4)));
      case VariantPrimitive::kTimestamp: return Json(timestamp_utc_text(read_signed(bytes, body, 8), 1'000'000));
      case VariantPrimitive::kTimestampNanos:
        return Json(timestamp_utc_text(read_signed(bytes, body, 8), 1'000'000'000));
      case VariantPrimitive::kTimestampNtz: return Json(timestamp_ntz_text(read_signed(bytes, body, 8), 1'000'000, 6));
      case VariantPrimitive::kTimestampNtzNanos:
        return Json(timestamp_ntz_text(read_signed(bytes, body, 8), 1'000'000'000, 9));
      case VariantPrimitive::kTimeNtz: return Json(time_text(read_signed(bytes, body, 8)));
      case VariantPrimitive::kBinary:
      case VariantPrimitive::kString: {
        const std::uint64_t length = read_le(bytes, body, 4);
        if (length > bytes.size() - body - 4) refuse("truncated value");  // read_le saw the 4 bytes
        const std::string_view content = bytes.substr(body + 4, length);
        if (static_cast<VariantPrimitive>(type_id) == VariantPrimitive::kString) return Json(std::string(content));
        return Json(text::base64_encode(content));
      }
      case VariantPrimitive::kUuid: {
        if (body > bytes.size() || bytes.size() - body < 16) refuse("truncated value");
        const std::string hex = text::to_hex_lower({reinterpret_cast<const std::uint8_t*>(bytes.data() + body), 16});
        return Json(hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
                    "-" + hex.substr(20));
      }
    }
    refuse("unknown primitive type " + std::to_string(type_id));
  }

  std::string_view value_;
  std::vector<std::string_view> names_;
};

}  // namespace

FailureReport VariantDecodeError::report() const { return validation_report(what()); }

Json variant_to_json(std::string_view metadata, std::string_view value) {
  return VariantReader(metadata, value).read();
}

}  // namespace velk::ingest
