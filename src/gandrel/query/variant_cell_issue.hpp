#pragma once

// Whether one Variant cell of a query answer has an exact Python value: its
// bytes are a valid Variant, its objects keep their field names strictly
// ascending, its numbers are finite and fit a Python int or float exactly,
// and its lists and objects nest at most 64 levels.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ingest/variant/variant_issue.hpp"

namespace velk::gandrel {

// Metadata and value together longer than this are refused unread.
inline constexpr std::uint64_t kMaxVariantCellBytes = 8388608;
// Lists and objects deeper than this level (the whole value is level 1).
inline constexpr std::uint32_t kMaxVariantCellLevel = 64;

// None when the cell has an exact value; else the issue to report:
// TooLarge with the byte count before anything is read; InvalidJson with
// the empty path for bytes that are not a Variant (header, dictionary,
// offsets, field ids, lengths); otherwise the walk in document order
// records an unsorted object (InvalidJson at its path), a NaN or infinite
// float or double (NumericOutOfRange "double"), a 4- or 8-byte decimal or
// a 16-byte one other than a scale-0 integer in 2^63..2^64-1
// (NumericOutOfRange "decimal"), and a list or object at level 65 or deeper
// (TooDeep with its level); the first InvalidJson wins, then the first
// NumericOutOfRange, then the first TooDeep. The walk keeps its own stack.
std::optional<ingest::VariantIssue> variant_cell_issue(std::string_view metadata, std::string_view value);

}  // namespace velk::gandrel
