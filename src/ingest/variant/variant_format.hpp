#pragma once

// The header bytes and widths of the Parquet Variant binary encoding
// (version 1), shared by its writer and its reader.

#include <cstddef>
#include <cstdint>

namespace velk::ingest {

// The low two bits of a value's first byte.
enum class VariantBasicType : std::uint8_t { kPrimitive = 0, kShortString = 1, kObject = 2, kArray = 3 };

// The type ids of primitive values.
enum class VariantPrimitive : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt8 = 3,
  kInt16 = 4,
  kInt32 = 5,
  kInt64 = 6,
  kDouble = 7,
  kDecimal4 = 8,
  kDecimal8 = 9,
  kDecimal16 = 10,
  kDate = 11,
  kTimestamp = 12,
  kTimestampNtz = 13,
  kFloat = 14,
  kBinary = 15,
  kString = 16,
  kTimeNtz = 17,
  kTimestampNanos = 18,
  kTimestampNtzNanos = 19,
  kUuid = 20,
};

inline constexpr std::uint8_t kVariantVersion = 1;
// A short string holds fewer than 64 bytes.
inline constexpr std::size_t kMaxShortStringBytes = 63;

// The fewest bytes (1 to 4) that hold the value.
constexpr int byte_width(std::uint64_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFF) return 3;
  return 4;
}

constexpr std::uint8_t metadata_header(bool sorted, int offset_width) {
  return static_cast<std::uint8_t>(kVariantVersion | (sorted ? 0x10 : 0) | ((offset_width - 1) << 6));
}

constexpr std::uint8_t primitive_header(VariantPrimitive type) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(type) << 2);
}

constexpr std::uint8_t short_string_header(std::size_t length) {
  return static_cast<std::uint8_t>((length << 2) | static_cast<std::uint8_t>(VariantBasicType::kShortString));
}

constexpr std::uint8_t object_header(bool large, int id_width, int offset_width) {
  const int value_header = (large ? 0x10 : 0) | ((id_width - 1) << 2) | (offset_width - 1);
  return static_cast<std::uint8_t>((value_header << 2) | static_cast<std::uint8_t>(VariantBasicType::kObject));
}

constexpr std::uint8_t array_header(bool large, int offset_width) {
  const int value_header = (large ? 0x04 : 0) | (offset_width - 1);
  return static_cast<std::uint8_t>((value_header << 2) | static_cast<std::uint8_t>(VariantBasicType::kArray));
}

}  // namespace velk::ingest
