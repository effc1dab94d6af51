#pragma once

// One JSON text as one Parquet Variant value: what an open JSON column of an
// ingest table holds for a row.

#include <cstdint>
#include <string_view>
#include <variant>

#include "ingest/variant/variant_builder.hpp"
#include "ingest/variant/variant_issue.hpp"

namespace velk::ingest {

// Lists and objects nest at most this deep (the root list or object is
// level 1).
inline constexpr std::uint32_t kMaxVariantDepth = 64;
// Metadata and value together hold at most this many bytes.
inline constexpr std::uint64_t kMaxVariantBytes = 8388608;

// The Variant of the text, or the one issue to report. JSON maps as:
// null, booleans; integers to the narrowest of int8..int64, above the int64
// range to a decimal16 of scale 0; numbers with ".", "e" or "E" to doubles;
// strings to short strings below 64 bytes, else strings; lists in order;
// objects with one field per distinct name (the last occurrence wins), in
// ascending byte order of the names. Invalid JSON is reported first, then a
// number without a Variant form, then a list or object deeper than
// kMaxVariantDepth, each the first of its kind in walk order (a node before
// its members, object members in name order); a value over kMaxVariantBytes
// is reported before any of them.
std::variant<VariantBytes, VariantIssue> encode_json_as_variant(std::string_view text);

}  // namespace velk::ingest
