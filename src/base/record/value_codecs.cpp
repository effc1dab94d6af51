#include "base/record/value_codecs.hpp"

#include <cmath>
#include <limits>

namespace velk::record {
namespace {

// Reads an integer member: a JSON integer within [lowest, highest]. YAML
// reads an unsigned member as a 64-bit unsigned integer and a signed member
// as a 64-bit signed one before the range is tested, so a negative integer
// for the one and an integer beyond the signed range for the other are of
// the wrong type there.
template <typename Integer>
Integer read_integer(Source& source, std::string_view expected) {
  const bool yaml = source.form() == Form::Yaml;
  switch (source.peek()) {
    case Kind::Unsigned: {
      const auto value = source.take_unsigned();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
        const bool beyond_signed = value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (yaml && std::is_signed_v<Integer> && beyond_signed) {
          source.fail_here(invalid_type(found_unsigned(value), expected));
        }
        source.fail_here(invalid_value(found_unsigned(value), expected));
      }
      return static_cast<Integer>(value);
    }
    case Kind::Signed: {
      const auto value = source.take_signed();
      if constexpr (std::is_unsigned_v<Integer>) {
        if (yaml) source.fail_here(invalid_type(found_signed(value), expected));
        source.fail_here(invalid_value(found_signed(value), expected));
      } else {
        if (value < static_cast<std::int64_t>(std::numeric_limits<Integer>::min())) {
          source.fail_here(invalid_value(found_signed(value), expected));
        }
        return static_cast<Integer>(value);
      }
    }
    default: source.fail_invalid_type(expected);
  }
}

// Reads any JSON number as a double.
std::optional<double> read_number(Source& source) {
  switch (source.peek()) {
    case Kind::Unsigned: return static_cast<double>(source.take_unsigned());
    case Kind::Signed: return static_cast<double>(source.take_signed());
    case Kind::Float: return source.take_float();
    default: return std::nullopt;
  }
}

}  // namespace

std::string read_text(Source& source) {
  const Kind kind = source.peek_for(Kind::String);
  // Bytes that hold UTF-8 are read as their text; others are refused.
  if (kind == Kind::Bytes) source.fail_here(invalid_value(kFoundBytes, "a string"));
  if (kind != Kind::String) source.fail_invalid_type("a string");
  return source.take_string();
}

bool read_boolean(Source& source) {
  if (source.peek() != Kind::Boolean) source.fail_invalid_type("a boolean");
  return source.take_boolean();
}

std::uint8_t read_u8(Source& source) { return read_integer<std::uint8_t>(source, "u8"); }
std::uint16_t read_u16(Source& source) { return read_integer<std::uint16_t>(source, "u16"); }
std::uint32_t read_u32(Source& source) { return read_integer<std::uint32_t>(source, "u32"); }
std::uint64_t read_u64(Source& source) { return read_integer<std::uint64_t>(source, "u64"); }
std::uint64_t read_usize(Source& source) { return read_integer<std::uint64_t>(source, "usize"); }
std::int8_t read_i8(Source& source) { return read_integer<std::int8_t>(source, "i8"); }
std::int32_t read_i32(Source& source) { return read_integer<std::int32_t>(source, "i32"); }
std::int64_t read_i64(Source& source) { return read_integer<std::int64_t>(source, "i64"); }

float narrow_to_f32(double value) {
  // Halfway between the largest single-precision value and 2^128: from here
  // on, rounding to nearest gives an infinity.
  static const double kOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (std::isfinite(value) && std::fabs(value) >= kOverflow) {
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value > 0 ? 1 : -1));
  }
  return static_cast<float>(value);
}

float read_f32(Source& source) {
  switch (source.peek()) {
    // Integers are rounded to single precision directly, not through a double.
    case Kind::Unsigned: return static_cast<float>(source.take_unsigned());
    case Kind::Signed: return static_cast<float>(source.take_signed());
    case Kind::Float: {
      const double value = source.take_float();
      const float narrowed = narrow_to_f32(value);
      // A finite number beyond the single-precision range is refused like
      // an integer beyond its type's range: as an infinity it would be
      // written as null and vanish.
      if (std::isinf(narrowed) && std::isfinite(value)) {
        source.fail_here(invalid_value(found_float(value), "f32"));
      }
      return narrowed;
    }
    default: source.fail_invalid_type("f32");
  }
}

double read_f64(Source& source) {
  const auto number = read_number(source);
  if (!number) source.fail_invalid_type("f64");
  return *number;
}

Json read_json_value(Source& source) { return source.take_json(); }

Json read_json_object(Source& source) {
  if (source.peek() != Kind::Object) source.fail_invalid_type("a map");
  return source.take_json();
}

}  // namespace velk::record
