#include "base/record/messages.hpp"

#include "base/json/float_text.hpp"
#include "base/text/debug.hpp"

namespace velk::record {

std::string found_null(const Flavour& flavour) { return std::string(flavour.null_found); }

std::string found_boolean(bool value) { return value ? "boolean `true`" : "boolean `false`"; }

std::string found_unsigned(std::uint64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string found_signed(std::int64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string found_float(double value) { return "floating point `" + json::f64_found_text(value) + "`"; }

std::string found_string(std::string_view text) { return "string " + text::debug_quoted(text); }

std::string name_list(std::span<const std::string_view> names) {
  std::string out;
  if (names.size() > 2) out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += names.size() == 2 ? " or " : ", ";
    out.append("`").append(names[i]).append("`");
  }
  return out;
}

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

std::string duplicate_field(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

std::string unknown_field(std::string_view name, std::span<const std::string_view> expected) {
  const std::string head = "unknown field `" + std::string(name) + "`, ";
  if (expected.empty()) return head + "there are no fields";
  return head + "expected " + name_list(expected);
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
  const std::string head = "unknown variant `" + std::string(name) + "`, ";
  if (expected.empty()) return head + "there are no variants";
  return head + "expected " + name_list(expected);
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t count, std::string_view expected) {
  return "invalid length " + std::to_string(count) + ", expected " + std::string(expected);
}

std::string no_untagged_match(std::string_view union_name) {
  return "data did not match any variant of untagged enum " + std::string(union_name);
}

std::string with_elements(std::string_view label, std::size_t count) {
  return std::string(label) + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
}

std::string elements_in_sequence(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace velk::record
