#pragma once

// Fields of small test tables and the cells of a write's row texts.

#include <optional>
#include <string>
#include <vector>

#include "ingest/batch/row_cell.hpp"
#include "spec/table/arrow_type.hpp"
#include "spec/table/table_field.hpp"

namespace velk::ingest::row_batch_fixture {

using spec::table::ArrowField;
using spec::table::ArrowType;
using spec::table::ArrowTypeId;

inline ArrowField field(std::string name, ArrowType type, bool nullable = true) {
  return ArrowField{std::move(name), std::move(type), nullable, false, {}};
}
inline ArrowField scalar(std::string name, ArrowTypeId id, bool nullable = true) {
  return field(std::move(name), spec::table::arrow_type(id), nullable);
}
inline ArrowField variant_field(std::string name) {
  ArrowField result =
      field(std::move(name), spec::table::arrow_nested(ArrowTypeId::Struct, spec::table::variant_struct_fields()));
  result.metadata[std::string(spec::table::kExtensionNameKey)] = std::string(spec::table::kVariantExtensionName);
  return result;
}

// One cell per row text; the literal null is a row without value.
inline std::vector<RowCell> row_cells(const std::vector<std::string>& rows) {
  std::vector<RowCell> cells;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RowCell cell{i, std::nullopt, false};
    if (rows[i] != "null") cell.text = rows[i];
    cells.push_back(cell);
  }
  return cells;
}

}  // namespace velk::ingest::row_batch_fixture
