#pragma once

// A Parquet Variant value read back as a JSON value, with every header,
// offset, field id and length checked against the bytes.

#include <string_view>

#include "base/failure/failure.hpp"
#include "base/value/json.hpp"

namespace velk::ingest {

// Bytes that are not a Variant of the encoding's version 1, or a value with
// no JSON form (a float or double that is NaN or infinite).
class VariantDecodeError : public Failure {
 public:
  using Failure::Failure;
  FailureReport report() const override;
};

// Lists and objects are read this deep at most; a deeper value is refused.
inline constexpr int kMaxVariantReadDepth = 64;

// The JSON value of the Variant: null, booleans, integers of every width,
// floats and doubles as numbers; decimals as integers when whole (a decimal16
// beyond 64 bits as the nearest double), else as doubles; strings; objects
// with their fields in the Variant's order (ascending names); lists in
// order. Dates as YYYY-MM-DD, timestamps adjusted to UTC as RFC 3339 text
// with "+00:00", those without adjustment with exactly 6 (micro) or 9
// (nano) fraction digits and no zone, times as HH:MM:SS with the set
// microseconds, binary as padded standard base64, UUIDs hyphenated.
// Throws VariantDecodeError.
Json variant_to_json(std::string_view metadata, std::string_view value);

}  // namespace velk::ingest
