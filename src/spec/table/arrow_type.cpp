#include "spec/table/arrow_type.hpp"

#include <array>

#include "base/text/debug.hpp"

namespace velk::spec::table {
namespace {

constexpr std::array<const char*, 41> kTypeNames = {
    "Null",          "Boolean",         "Int8",        "Int16",      "Int32",
    "Int64",         "UInt8",           "UInt16",      "UInt32",     "UInt64",
    "Float16",       "Float32",         "Float64",     "Timestamp",  "Date32",
    "Date64",        "Time32",          "Time64",      "Duration",   "Interval",
    "Binary",        "FixedSizeBinary", "LargeBinary", "BinaryView", "Utf8",
    "LargeUtf8",     "Utf8View",        "List",        "ListView",   "FixedSizeList",
    "LargeList",     "LargeListView",   "Struct",      "Union",      "Dictionary",
    "Decimal32",     "Decimal64",       "Decimal128",  "Decimal256", "Map",
    "RunEndEncoded",
};

const char* unit_name(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Second: return "Second";
    case TimeUnit::Millisecond: return "Millisecond";
    case TimeUnit::Microsecond: return "Microsecond";
    case TimeUnit::Nanosecond: return "Nanosecond";
  }
  return "";
}

const char* interval_name(IntervalUnit unit) {
  switch (unit) {
    case IntervalUnit::YearMonth: return "YearMonth";
    case IntervalUnit::DayTime: return "DayTime";
    case IntervalUnit::MonthDayNano: return "MonthDayNano";
  }
  return "";
}

std::string fields_text(const std::vector<ArrowField>& fields) {
  std::vector<std::string> parts;
  for (const auto& field : fields) parts.push_back(display_text(field));
  return text::debug_list(parts);
}

std::string with(const std::string& name, const std::string& parameters) { return name + "(" + parameters + ")"; }

}  // namespace

ArrowType arrow_type(ArrowTypeId id) {
  ArrowType type;
  type.id = id;
  return type;
}

ArrowType arrow_timestamp(TimeUnit unit, std::optional<std::string> tz) {
  ArrowType type = arrow_type(ArrowTypeId::Timestamp);
  type.unit = unit;
  type.tz = std::move(tz);
  return type;
}

ArrowType arrow_with_unit(ArrowTypeId id, TimeUnit unit) {
  ArrowType type = arrow_type(id);
  type.unit = unit;
  return type;
}

ArrowType arrow_nested(ArrowTypeId id, std::vector<ArrowField> children) {
  ArrowType type = arrow_type(id);
  type.children = std::move(children);
  return type;
}

ArrowType arrow_decimal(ArrowTypeId id, std::uint8_t precision, std::int8_t scale) {
  ArrowType type = arrow_type(id);
  type.precision = precision;
  type.scale = scale;
  return type;
}

std::string display_text(const ArrowType& type) {
  const std::string name = kTypeNames[static_cast<std::size_t>(type.id)];
  const auto first_child = [&] { return type.children.empty() ? std::string() : display_text(type.children[0]); };
  switch (type.id) {
    case ArrowTypeId::Timestamp:
      return with(name, std::string(unit_name(type.unit)) + ", " +
                            text::debug_optional(type.tz ? std::optional(text::debug_quoted(*type.tz)) : std::nullopt));
    case ArrowTypeId::Time32:
    case ArrowTypeId::Time64:
    case ArrowTypeId::Duration: return with(name, unit_name(type.unit));
    case ArrowTypeId::Interval: return with(name, interval_name(type.interval_unit));
    case ArrowTypeId::FixedSizeBinary: return with(name, std::to_string(type.width));
    case ArrowTypeId::Decimal32:
    case ArrowTypeId::Decimal64:
    case ArrowTypeId::Decimal128:
    case ArrowTypeId::Decimal256: return with(name, std::to_string(type.precision) + ", " + std::to_string(type.scale));
    case ArrowTypeId::List:
    case ArrowTypeId::ListView:
    case ArrowTypeId::LargeList:
    case ArrowTypeId::LargeListView: return with(name, first_child());
    case ArrowTypeId::FixedSizeList: return with(name, first_child() + ", " + std::to_string(type.width));
    case ArrowTypeId::Struct:
    case ArrowTypeId::Union:
    case ArrowTypeId::RunEndEncoded: return with(name, fields_text(type.children));
    case ArrowTypeId::Map: return with(name, first_child() + ", " + (type.sorted ? "true" : "false"));
    case ArrowTypeId::Dictionary: {
      std::string parameters;
      for (const auto& argument : type.arguments) {
        parameters += (parameters.empty() ? "" : ", ") + display_text(argument);
      }
      return with(name, parameters);
    }
    default: return name;
  }
}

std::string display_text(const ArrowField& field) {
  std::vector<std::string> metadata;
  for (const auto& [key, value] : field.metadata) {
    metadata.push_back(text::debug_quoted(key) + ": " + text::debug_quoted(value));
  }
  std::string metadata_text = "{";
  for (std::size_t i = 0; i < metadata.size(); ++i) metadata_text += (i ? ", " : "") + metadata[i];
  metadata_text += "}";
  return text::debug_record("Field", {{"name", text::debug_quoted(field.name)},
                                      {"data_type", display_text(field.type)},
                                      {"nullable", field.nullable ? "true" : "false"},
                                      {"dict_is_ordered", field.dict_is_ordered ? "true" : "false"},
                                      {"metadata", metadata_text}});
}

}  // namespace velk::spec::table
