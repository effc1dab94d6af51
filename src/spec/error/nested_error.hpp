#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/value/json.hpp"
#include "spec/error/error_field.hpp"

namespace velk::spec {

// One row of a nested error family table (artifact storage, ingest-and-query
// service). `data` lists the kind's data fields as "name:type" words joined
// by one space, in their order; it is empty for a kind without data and
// starts with "=" for a kind whose data is one bare value (the name then
// serves only its message). Types: text, text?, u16, u32, u64, usize (a
// u64 that readers name "usize"),
// layout_field, layout_violation. `message` holds the kind's message with
// each {name} standing for the value of that field.
struct NestedErrorEntry {
  std::string_view variant_name;
  std::string_view wire_name;
  std::uint16_t status;
  std::string_view code;
  std::string_view data;
  std::string_view title;
  std::string_view message;
  std::string_view remediation;
};

// A row's data, read from its `data` column: none, a record of named
// fields, or one bare value (a single field whose name only the message
// uses).
enum class NestedDataShape : std::uint8_t { None, Record, Bare };

struct NestedFieldSpec {
  std::string_view name;
  ErrorFieldType type;
};

struct NestedDataSchema {
  NestedDataShape shape = NestedDataShape::None;
  std::vector<NestedFieldSpec> fields;
};

NestedDataSchema nested_data_schema(const NestedErrorEntry& entry);

// What every nested error is, whatever its family: the row of its kind and
// the kind's data values in the order of that row.
class NestedErrorValue {
 public:
  const NestedErrorEntry& entry() const { return *entry_; }
  const std::vector<ErrorFieldValue>& data() const { return data_; }
  // A data value by field name; throws std::out_of_range for a name the kind
  // does not have.
  const ErrorFieldValue& field(std::string_view name) const;

  std::string_view code_str() const { return entry_->code; }
  std::string_view title() const { return entry_->title; }
  std::uint16_t http_status() const { return entry_->status; }
  std::string_view remediation() const { return entry_->remediation; }
  // The text form: the kind's message with its placeholders replaced
  // (numbers in plain decimal digits, texts as they are, layout values by
  // their display names).
  std::string to_string() const;
  // {"variant": wire name} and, for kinds with data, "data" holding an
  // object of the fields in order (an absent optional text as null), or the
  // bare value.
  Json to_json() const;
  // The variant name, then its data: VariantName { field: value, ... } or
  // VariantName(value), values in their JSON form.
  std::string debug_form() const;

  friend bool operator==(const NestedErrorValue& left, const NestedErrorValue& right) {
    return left.entry_ == right.entry_ && left.data_ == right.data_;
  }

 protected:
  // Throws std::invalid_argument unless `data` holds one value of the right
  // type per field of the row, in order.
  NestedErrorValue(const NestedErrorEntry& entry, std::vector<ErrorFieldValue> data);

 private:
  const NestedErrorEntry* entry_;
  std::vector<ErrorFieldValue> data_;
};

// A JSON value as the debug forms of errors show it: a text in its quoted
// debug form (text::debug_quoted), any other value as compact JSON. Texts a
// caller built may hold bytes that are not UTF-8; they show as U+FFFD
// instead of failing.
std::string json_debug_text(const Json& value);

// A nested error of one family. `Family` names the kind enumeration (`Kind`)
// and gives the family table, one row per kind in declaration order
// (`entries()`).
template <typename Family>
class NestedError : public NestedErrorValue {
 public:
  using Kind = typename Family::Kind;

  // Throws std::invalid_argument when `data` does not fit the kind.
  explicit NestedError(Kind kind, std::vector<ErrorFieldValue> data = {})
      : NestedErrorValue(entry_of(kind), std::move(data)), kind_(kind) {}

  Kind kind() const { return kind_; }

  static std::span<const NestedErrorEntry> entries() { return Family::entries(); }
  static const NestedErrorEntry& entry_of(Kind kind) { return entries()[static_cast<std::size_t>(kind)]; }

 private:
  Kind kind_;
};

}  // namespace velk::spec
