#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "spec/error/error_field.hpp"

namespace velk::spec {

// One row of a nested error family table (artifact storage, ingest-and-query
// service). `data` lists the kind's data fields as "name:type" words joined
// by one space, in their order; it is empty for a kind without data and
// starts with "=" for a kind whose data is one bare value (the name then
// serves only its message). Types: text, text?, u16, u32, u64,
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

enum class ErrorDataShape : std::uint8_t { None, Record, Bare };

struct ErrorFieldSpec {
  std::string_view name;
  ErrorFieldType type;
};

struct ErrorDataSchema {
  ErrorDataShape shape = ErrorDataShape::None;
  std::vector<ErrorFieldSpec> fields;
};

// The data layout of a row, read from its `data` column.
ErrorDataSchema nested_error_schema(const NestedErrorEntry& entry);

// Throws std::invalid_argument unless `data` holds one value of the right
// type per field of the row, in order.
void check_nested_error_data(const NestedErrorEntry& entry, const std::vector<ErrorFieldValue>& data);

// The message of a nested error: the row's message with its placeholders
// replaced (numbers in plain decimal digits, texts as they are, layout
// values by their display names).
std::string nested_error_message(const NestedErrorEntry& entry,
                                 const std::vector<ErrorFieldValue>& data);

// The JSON form: {"variant": wire name} and, for kinds with data, "data"
// holding an object of the fields in order (an absent optional text as
// null), or the bare value.
Json nested_error_json(const NestedErrorEntry& entry, const std::vector<ErrorFieldValue>& data);

// The value of the field called `name`; throws std::out_of_range when the
// row has no such field.
const ErrorFieldValue& nested_error_field(const NestedErrorEntry& entry,
                                          const std::vector<ErrorFieldValue>& data,
                                          std::string_view name);

}  // namespace velk::spec
