#include "spec/error/nested_error.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "base/text/debug.hpp"

namespace velk::spec {
namespace {

ErrorFieldType field_type_from_name(std::string_view name) {
  if (name == "text") return ErrorFieldType::Text;
  if (name == "text?") return ErrorFieldType::OptionalText;
  if (name == "u16") return ErrorFieldType::U16;
  if (name == "u32") return ErrorFieldType::U32;
  if (name == "u64") return ErrorFieldType::U64;
  if (name == "usize") return ErrorFieldType::Usize;
  if (name == "layout_field") return ErrorFieldType::LayoutField;
  if (name == "layout_violation") return ErrorFieldType::LayoutViolation;
  throw std::logic_error("unknown error field type in family table: " + std::string(name));
}

std::uint64_t type_maximum(ErrorFieldType type) {
  switch (type) {
    case ErrorFieldType::U16: return std::numeric_limits<std::uint16_t>::max();
    case ErrorFieldType::U32: return std::numeric_limits<std::uint32_t>::max();
    default: return std::numeric_limits<std::uint64_t>::max();
  }
}

bool value_fits(const ErrorFieldValue& value, ErrorFieldType type) {
  switch (type) {
    case ErrorFieldType::Text: return value.is_text();
    case ErrorFieldType::OptionalText: return value.is_text() || value.is_absent();
    case ErrorFieldType::U16:
    case ErrorFieldType::U32:
    case ErrorFieldType::U64:
    case ErrorFieldType::Usize: return value.is_number() && value.number() <= type_maximum(type);
    case ErrorFieldType::LayoutField: return value.is_layout_field();
    case ErrorFieldType::LayoutViolation: return value.is_layout_violation();
  }
  return false;
}

Json field_json(const ErrorFieldValue& value) {
  if (value.is_absent()) return Json();
  if (value.is_text()) return Json(value.text());
  if (value.is_number()) return Json(value.number());
  if (value.is_layout_field()) return Json(layout_field_wire_name(value.layout_field()));
  return Json(layout_violation_wire_name(value.layout_violation()));
}

std::string field_display(const ErrorFieldValue& value) {
  if (value.is_absent()) return std::string();
  if (value.is_text()) return value.text();
  if (value.is_number()) return std::to_string(value.number());
  if (value.is_layout_field()) return std::string(fmt_layout_field_name(value.layout_field()));
  return std::string(fmt_layout_violation_name(value.layout_violation()));
}

}  // namespace

NestedDataSchema nested_data_schema(const NestedErrorEntry& entry) {
  NestedDataSchema schema;
  std::string_view rest = entry.data;
  if (rest.empty()) return schema;
  schema.shape = NestedDataShape::Record;
  if (rest.front() == '=') {
    schema.shape = NestedDataShape::Bare;
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos) {
      throw std::logic_error("malformed error field in family table: " + std::string(word));
    }
    schema.fields.push_back({word.substr(0, colon), field_type_from_name(word.substr(colon + 1))});
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return schema;
}

NestedErrorValue::NestedErrorValue(const NestedErrorEntry& entry, std::vector<ErrorFieldValue> data)
    : entry_(&entry), data_(std::move(data)) {
  const NestedDataSchema schema = nested_data_schema(entry);
  if (data_.size() != schema.fields.size()) {
    throw std::invalid_argument(std::string(entry.variant_name) + " takes " + std::to_string(schema.fields.size()) +
                                " data values, got " + std::to_string(data_.size()));
  }
  for (std::size_t i = 0; i < data_.size(); ++i) {
    if (!value_fits(data_[i], schema.fields[i].type)) {
      throw std::invalid_argument(std::string(entry.variant_name) + " field " + std::string(schema.fields[i].name) +
                                  " holds a value of the wrong type");
    }
  }
}

const ErrorFieldValue& NestedErrorValue::field(std::string_view name) const {
  const NestedDataSchema schema = nested_data_schema(*entry_);
  for (std::size_t i = 0; i < schema.fields.size(); ++i) {
    if (schema.fields[i].name == name) return data_[i];
  }
  throw std::out_of_range(std::string(entry_->variant_name) + " has no field " + std::string(name));
}

std::string NestedErrorValue::to_string() const {
  std::string message;
  std::string_view rest = entry_->message;
  while (!rest.empty()) {
    const std::size_t open = rest.find('{');
    if (open == std::string_view::npos) break;
    const std::size_t close = rest.find('}', open);
    if (close == std::string_view::npos) break;
    message.append(rest.substr(0, open));
    message.append(field_display(field(rest.substr(open + 1, close - open - 1))));
    rest.remove_prefix(close + 1);
  }
  message.append(rest);
  return message;
}

Json NestedErrorValue::to_json() const {
  Json json = Json::object();
  json["variant"] = entry_->wire_name;
  const NestedDataSchema schema = nested_data_schema(*entry_);
  if (schema.shape == NestedDataShape::Bare) {
    json["data"] = field_json(data_.front());
  } else if (schema.shape == NestedDataShape::Record) {
    Json fields = Json::object();
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
      fields[std::string(schema.fields[i].name)] = field_json(data_[i]);
    }
    json["data"] = std::move(fields);
  }
  return json;
}

std::string json_debug_text(const Json& value) {
  if (value.is_string()) return text::debug_quoted(value.get_ref<const std::string&>());
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string NestedErrorValue::debug_form() const {
  std::string text(entry_->variant_name);
  if (data_.empty()) return text;
  const Json data = to_json()["data"];
  if (!data.is_object()) return text + "(" + json_debug_text(data) + ")";
  text += " {";
  bool first = true;
  for (const auto& [name, value] : data.items()) {
    text += first ? " " : ", ";
    text += name + ": " + json_debug_text(value);
    first = false;
  }
  return text + " }";
}

}  // namespace velk::spec
