#include "gandrel/observe/fixed_tables.hpp"

#include <algorithm>

#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/table/table_field.hpp"

namespace velk::gandrel::observe {
namespace {

using spec::table::ArrowField;
using spec::table::ArrowType;
using spec::table::ArrowTypeId;

ArrowField column(std::string name, ArrowType type, bool nullable) {
  ArrowField field;
  field.name = std::move(name);
  field.type = std::move(type);
  field.nullable = nullable;
  return field;
}

ArrowType utf8() { return spec::table::arrow_type(ArrowTypeId::Utf8); }

ArrowType created_at_type() { return spec::table::arrow_timestamp(spec::table::TimeUnit::Microsecond, "+00:00"); }

ArrowType variant_struct() {
  return spec::table::arrow_nested(ArrowTypeId::Struct, spec::table::variant_struct_fields());
}

ArrowType fixed_binary(std::int32_t width) {
  ArrowType type = spec::table::arrow_type(ArrowTypeId::FixedSizeBinary);
  type.width = width;
  return type;
}

// Arrow's type equality: nested children compare by name, type and
// nullability, never by their metadata.
bool same_type(const ArrowType& described, const ArrowType& expected);

bool same_child(const ArrowField& described, const ArrowField& expected) {
  return described.name == expected.name && described.nullable == expected.nullable &&
         same_type(described.type, expected.type);
}

bool same_type(const ArrowType& described, const ArrowType& expected) {
  return described.id == expected.id && described.unit == expected.unit &&
         described.interval_unit == expected.interval_unit && described.tz == expected.tz &&
         described.width == expected.width && described.precision == expected.precision &&
         described.scale == expected.scale && described.sorted == expected.sorted &&
         described.arguments == expected.arguments &&
         std::equal(described.children.begin(), described.children.end(), expected.children.begin(),
                    expected.children.end(), same_child);
}

// A top-level column: its own metadata does not take part.
bool same_column(const ArrowField& described, const ArrowField& expected) { return same_child(described, expected); }

Json column_texts(const std::vector<ArrowField>& columns) {
  Json texts = Json::array();
  for (const ArrowField& field : columns) {
    texts.push_back(field.name + ": " + spec::table::display_text(field.type) + " " +
                    (field.nullable ? "null" : "not null"));
  }
  return texts;
}

}  // namespace

const std::vector<ArrowField>& drift_table_columns() {
  static const std::vector<ArrowField> columns{
      column("record_id", utf8(), false),
      column("series", utf8(), false),
      column("num_value", spec::table::arrow_type(ArrowTypeId::Float64), true),
      column("str_value", utf8(), true),
      column("session_id", utf8(), true),
      column("created_at", created_at_type(), false),
  };
  return columns;
}

const std::vector<ArrowField>& eval_table_columns() {
  static const std::vector<ArrowField> columns{
      column("record_id", utf8(), false),         column("session_id", utf8(), true),
      column("context", variant_struct(), false), column("trace_id", fixed_binary(16), true),
      column("span_id", fixed_binary(8), true),   column("created_at", created_at_type(), false),
      column("media", variant_struct(), true),
  };
  return columns;
}

void check_fixed_table(const std::string& table, const std::vector<ArrowField>& described,
                       const std::vector<ArrowField>& expected) {
  if (std::equal(described.begin(), described.end(), expected.begin(), expected.end(), same_column)) return;
  Json details = Json::object();
  details["table"] = table;
  details["expected"] = column_texts(expected);
  details["described"] = column_texts(described);
  throw spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation,
                        "fixed observation table declares an incompatible authored schema", std::move(details));
}

}  // namespace velk::gandrel::observe
