#include "spec/error/error_field.hpp"

#include <array>
#include <stdexcept>

namespace velk::spec {
namespace {

struct LayoutName {
  std::string_view wire;
  std::string_view display;
};

constexpr std::array<LayoutName, 7> kLayoutFieldNames{{
    {"partition", "Partition"},
    {"granularity", "Granularity"},
    {"sort_key", "SortKey"},
    {"sort_direction", "SortDirection"},
    {"null_order", "NullOrder"},
    {"bloom_column", "BloomColumn"},
    {"time_column", "TimeColumn"},
}};

constexpr std::array<LayoutName, 6> kLayoutViolationNames{{
    {"missing", "Missing"},
    {"duplicate", "Duplicate"},
    {"too_many_keys", "TooManyKeys"},
    {"unknown_column", "UnknownColumn"},
    {"unsupported_column", "UnsupportedColumn"},
    {"unsupported_value", "UnsupportedValue"},
}};

}  // namespace

std::string_view layout_field_wire_name(LayoutField field) {
  return kLayoutFieldNames.at(static_cast<std::size_t>(field)).wire;
}

std::string_view fmt_layout_field_name(LayoutField field) {
  return kLayoutFieldNames.at(static_cast<std::size_t>(field)).display;
}

std::string_view layout_violation_wire_name(LayoutViolation violation) {
  return kLayoutViolationNames.at(static_cast<std::size_t>(violation)).wire;
}

std::string_view fmt_layout_violation_name(LayoutViolation violation) {
  return kLayoutViolationNames.at(static_cast<std::size_t>(violation)).display;
}

ErrorFieldValue::ErrorFieldValue(std::optional<std::string> text) {
  if (text) {
    value_ = std::move(*text);
  } else {
    value_ = std::monostate{};
  }
}

void ErrorFieldValue::throw_negative() { throw std::invalid_argument("an error field number cannot be negative"); }

}  // namespace velk::spec
