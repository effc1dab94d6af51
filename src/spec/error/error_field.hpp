#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace velk::spec {

// The part of a physical table layout that a layout refusal names.
enum class LayoutField : std::uint8_t {
  Partition,
  Granularity,
  SortKey,
  SortDirection,
  NullOrder,
  BloomColumn,
  TimeColumn,
};

// What is wrong with the named part of a physical table layout.
enum class LayoutViolation : std::uint8_t {
  Missing,
  Duplicate,
  TooManyKeys,
  UnknownColumn,
  UnsupportedColumn,
  UnsupportedValue,
};

// Wire names (JSON form) and display names (messages) of the two layout
// enumerations.
std::string_view layout_field_wire_name(LayoutField field);
std::string_view fmt_layout_field_name(LayoutField field);
std::string_view layout_violation_wire_name(LayoutViolation violation);
std::string_view fmt_layout_violation_name(LayoutViolation violation);

// The type of one data field of a nested error kind.
enum class ErrorFieldType : std::uint8_t {
  Text,
  OptionalText,
  U16,
  U32,
  U64,
  Usize,  // held as U64; readers name it "usize"
  LayoutField,
  LayoutViolation,
};

// One data value of a nested error: a text, an absent optional text, an
// unsigned number or a layout enumeration. Which one a field takes is fixed
// by the kind's row in its family table.
class ErrorFieldValue {
 public:
  ErrorFieldValue(std::string text) : value_(std::move(text)) {}
  ErrorFieldValue(const char* text) : value_(std::string(text)) {}
  ErrorFieldValue(std::string_view text) : value_(std::string(text)) {}
  ErrorFieldValue(std::nullopt_t) : value_(std::monostate{}) {}
  ErrorFieldValue(std::optional<std::string> text);
  ErrorFieldValue(LayoutField field) : value_(field) {}
  ErrorFieldValue(LayoutViolation violation) : value_(violation) {}
  // Numbers must not be negative; a negative one is a programming error and
  // throws std::invalid_argument.
  template <typename Integer>
  requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, char>)
      ErrorFieldValue(Integer number)
      : value_(to_unsigned(number)) {}

  bool is_absent() const { return std::holds_alternative<std::monostate>(value_); }
  bool is_text() const { return std::holds_alternative<std::string>(value_); }
  bool is_number() const { return std::holds_alternative<std::uint64_t>(value_); }
  bool is_layout_field() const { return std::holds_alternative<velk::spec::LayoutField>(value_); }
  bool is_layout_violation() const { return std::holds_alternative<velk::spec::LayoutViolation>(value_); }

  // Accessors; each throws std::bad_variant_access when the value holds
  // something else.
  const std::string& text() const { return std::get<std::string>(value_); }
  std::uint64_t number() const { return std::get<std::uint64_t>(value_); }
  velk::spec::LayoutField layout_field() const { return std::get<velk::spec::LayoutField>(value_); }
  velk::spec::LayoutViolation layout_violation() const { return std::get<velk::spec::LayoutViolation>(value_); }

  friend bool operator==(const ErrorFieldValue&, const ErrorFieldValue&) = default;

 private:
  template <typename Integer>
  static std::uint64_t to_unsigned(Integer number) {
    if constexpr (std::is_signed_v<Integer>) {
      if (number < 0) throw_negative();
    }
    return static_cast<std::uint64_t>(number);
  }
  [[noreturn]] static void throw_negative();

  std::variant<std::monostate, std::string, std::uint64_t, velk::spec::LayoutField, velk::spec::LayoutViolation> value_;
};

}  // namespace velk::spec
