#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velk::record {

// The wording of reader messages that differs between reader families. The
// JSON readers write a null found as "null"; the YAML reader writes it as
// "unit value". Other families adjust the texts here rather than copying the
// readers.
struct Flavour {
  std::string_view null_found = "null";
  // The wording of the records an envelope carries, where it is not the
  // envelope's own; none: the envelope's.
  const Flavour* carried = nullptr;
};

inline constexpr Flavour kJsonFlavour{};
inline constexpr Flavour kYamlFlavour{"unit value"};

// Texts of a value found where something else was expected: "null",
// "boolean `true`", "integer `5`", "floating point `1e20`" (the shortest
// text that reads back, with ".0" on integral values), "string " and the
// text in its quoted debug form, "sequence", "map", "byte array". Every reader names the
// value it did not expect with these.
std::string found_null(const Flavour& flavour);
std::string found_boolean(bool value);
std::string found_unsigned(std::uint64_t value);
std::string found_signed(std::int64_t value);
std::string found_float(double value);
std::string found_string(std::string_view text);
inline constexpr std::string_view kFoundSequence = "sequence";
inline constexpr std::string_view kFoundMap = "map";
inline constexpr std::string_view kFoundUnitVariant = "unit variant";
inline constexpr std::string_view kFoundBytes = "byte array";

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);

std::string missing_field(std::string_view name);
std::string duplicate_field(std::string_view name);
// "unknown field `x`, expected ..." or, for a record without members,
// "unknown field `x`, there are no fields".
std::string unknown_field(std::string_view name, std::span<const std::string_view> expected);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected);
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t count, std::string_view expected);
std::string no_untagged_match(std::string_view union_name);

// "struct X with 3 elements", "struct X with 1 element".
std::string with_elements(std::string_view label, std::size_t count);
// "3 elements in sequence", "1 element in sequence".
std::string elements_in_sequence(std::size_t count);

}  // namespace velk::record
