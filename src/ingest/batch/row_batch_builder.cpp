#include "ingest/batch/row_batch_builder.hpp"

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/json/array_elements.hpp"
#include "ingest/batch/row_members.hpp"
#include "ingest/batch/scalar_column.hpp"
#include "ingest/queue/variant_refusal.hpp"
#include "ingest/variant/json_to_variant.hpp"
#include "spec/error/gandrel_error.hpp"
#include "spec/table/table_field.hpp"

namespace velk::ingest {
namespace {

std::uint64_t row_of_first(const std::vector<RowCell>& cells) { return cells.empty() ? 0 : cells.front().row; }

RowBatchFailure undeclared(std::string field_path, std::uint64_t row) {
  return RowBatchFailure{QueueError::contract_refused(
                             spec::GandrelError(spec::GandrelErrorKind::UndeclaredField, {std::move(field_path), row})),
                         row};
}

RowBatchFailure assembly_failure(const std::string& arrow_text, const std::vector<RowCell>& cells) {
  return RowBatchFailure{QueueError::schema_parse("nested column assembly failed: " + arrow_text), row_of_first(cells)};
}

BuildResult<ArrowColumn> build_variant_column(std::string_view path, const std::vector<RowCell>& cells) {
  std::vector<ArrowColumn> parts(2);
  for (ArrowColumn& part : parts) {
    ArrowSchemaInit(part.schema.get());
    if (ArrowSchemaSetType(part.schema.get(), NANOARROW_TYPE_BINARY) != NANOARROW_OK ||
        ArrowArrayInitFromType(part.array.get(), NANOARROW_TYPE_BINARY) != NANOARROW_OK ||
        ArrowArrayStartAppending(part.array.get()) != NANOARROW_OK) {
      throw std::runtime_error("Variant column could not be set up");
    }
  }
  std::vector<bool> validity;
  validity.reserve(cells.size());
  bool any_null = false;
  const auto append = [](ArrowArray* array, std::string_view bytes) {
    ArrowBufferView view{};
    view.data.data = bytes.data();
    view.size_bytes = static_cast<std::int64_t>(bytes.size());
    return ArrowArrayAppendBytes(array, view) == NANOARROW_OK;
  };
  // The cells' texts were read as JSON with the members around them.
  JsonVariantEncoder encoder;
  for (const RowCell& cell : cells) {
    validity.push_back(cell.text.has_value());
    if (!cell.text) {
      any_null = true;
      if (ArrowArrayAppendNull(parts[0].array.get(), 1) != NANOARROW_OK ||
          ArrowArrayAppendNull(parts[1].array.get(), 1) != NANOARROW_OK) {
        throw std::runtime_error("Variant column could not take a null");
      }
      continue;
    }
    if (const auto issue = encoder.encode(*cell.text)) {
      return RowBatchFailure{QueueError::contract_refused(build_variant_refusal(*issue, path, cell.row)), cell.row};
    }
    if (!append(parts[0].array.get(), encoder.metadata()) || !append(parts[1].array.get(), encoder.value())) {
      return field_failure(cell.row, path, "value does not fit the column's 32-bit offsets");
    }
  }
  const std::vector<spec::table::ArrowField> fields = spec::table::variant_struct_fields();
  ArrowColumn column = assemble_struct_column(std::move(parts), fields, static_cast<std::int64_t>(cells.size()),
                                              any_null ? std::optional(std::move(validity)) : std::nullopt);
  if (auto refused = validate_column(column)) return assembly_failure(*refused, cells);
  return column;
}

// The elements of each cell's JSON array, the 32-bit offsets and the
// validity of a list or map column.
struct ListParts {
  ArrowColumn elements;
  std::vector<std::int32_t> offsets;
  std::optional<std::vector<bool>> validity;
};

BuildResult<ListParts> build_list_parts(const spec::table::ArrowField& element_field, std::string_view path,
                                        const std::vector<RowCell>& cells) {
  std::optional<RowBatchFailure> own_failure;
  std::vector<RowCell> element_cells;
  std::vector<std::int32_t> offsets{0};
  std::vector<bool> validity;
  bool any_null = false;
  for (const RowCell& cell : cells) {
    if (!cell.text) {
      validity.push_back(false);
      any_null = true;
      offsets.push_back(offsets.back());
      continue;
    }
    const auto elements = json::array_elements(*cell.text);
    if (!elements) {
      own_failure = field_failure(cell.row, path, "value is not a JSON array");
      break;
    }
    if (elements->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - offsets.back())) {
      own_failure = field_failure(cell.row, path, "value does not fit the column's 32-bit offsets");
      break;
    }
    for (const std::string_view element : *elements) {
      element_cells.push_back(RowCell{cell.row, present_text(element), false});
    }
    validity.push_back(true);
    offsets.push_back(static_cast<std::int32_t>(element_cells.size()));
  }
  auto elements = build_column(element_field, path, element_cells);
  std::optional<RowBatchFailure> failure = std::move(own_failure);
  if (auto* element_failure = std::get_if<RowBatchFailure>(&elements)) {
    keep_earliest_failure(failure, std::move(*element_failure));
  }
  if (failure) return std::move(*failure);
  return ListParts{std::move(std::get<ArrowColumn>(elements)), std::move(offsets),
                   any_null ? std::optional(std::move(validity)) : std::nullopt};
}

BuildResult<ArrowColumn> build_map_column(const spec::table::ArrowField& entries_field, bool keys_sorted,
                                          std::string_view path, const std::vector<RowCell>& cells) {
  auto parts = build_list_parts(entries_field, path, cells);
  if (auto* failure = std::get_if<RowBatchFailure>(&parts)) return std::move(*failure);
  auto& list = std::get<ListParts>(parts);
  ArrowColumn column =
      assemble_map_column(std::move(list.elements), entries_field, list.offsets, list.validity, keys_sorted);
  if (auto refused = validate_column(column)) return assembly_failure(*refused, cells);
  return column;
}

BuildResult<ArrowColumn> build_struct_column(const std::vector<spec::table::ArrowField>& children,
                                             std::string_view path, const std::vector<RowCell>& cells) {
  auto built = build_struct_columns(children, path, cells);
  if (auto* failure = std::get_if<RowBatchFailure>(&built)) return std::move(*failure);
  auto& level = std::get<StructColumns>(built);
  ArrowColumn column = assemble_struct_column(std::move(level.columns), children,
                                              static_cast<std::int64_t>(cells.size()), level.validity);
  if (auto refused = validate_column(column)) return assembly_failure(*refused, cells);
  return column;
}

BuildResult<ArrowColumn> convert_column(const spec::table::ArrowField& field, std::string_view path,
                                        const std::vector<RowCell>& cells) {
  if (spec::table::is_variant_field(&field.metadata)) return build_variant_column(path, cells);
  const auto& type = field.type;
  switch (type.id) {
    case spec::table::ArrowTypeId::List:
      if (type.children.size() == 1) return build_list_column(type.children[0], path, cells);
      break;
    case spec::table::ArrowTypeId::Map:
      if (type.children.size() == 1) return build_map_column(type.children[0], type.sorted, path, cells);
      break;
    case spec::table::ArrowTypeId::Struct:
      if (spec::table::timestamp_kind_of(type) == spec::table::TimestampKind::Tz) {
        return build_dual_timestamp_column(type.children, path, cells);
      }
      return build_struct_column(type.children, path, cells);
    default: break;
  }
  return build_scalar_column(type, path, cells);
}

}  // namespace

std::optional<std::string_view> present_text(std::string_view text) {
  if (text == "null") return std::nullopt;
  return text;
}

RowBatchFailure not_an_object(std::uint64_t row, std::string_view path) {
  const std::string where = path.empty() ? std::string("row") : "field `" + std::string(path) + "`";
  return RowBatchFailure{
      QueueError::schema_parse("row " + std::to_string(row) + " " + where + ": value is not a JSON object"), row};
}

std::optional<RowBatchFailure> undeclared_member(const RowMembers& members,
                                                 const std::vector<spec::table::ArrowField>& fields,
                                                 std::string_view path, std::uint64_t row) {
  for (const auto& [name, text] : members) {
    bool declared = false;
    for (const spec::table::ArrowField& field : fields) {
      if (field.name == name) {
        declared = true;
        break;
      }
    }
    if (!declared) return undeclared_member_named(name, path, row);
  }
  return std::nullopt;
}

RowBatchFailure undeclared_member_named(std::string_view name, std::string_view path, std::uint64_t row) {
  if (!path.empty()) return undeclared(std::string(path) + "." + std::string(name), row);
  if (is_reserved_column_name(name)) {
    return RowBatchFailure{QueueError::reserved_column("payload key `" + std::string(name) + "` is reserved"), row};
  }
  return undeclared(std::string(name), row);
}

bool is_reserved_column_name(std::string_view name) {
  return name.substr(0, 5) == "velk_" || name == "run_id" || name == "sub_principal_id" || name == "act_principal_id" ||
         name == "card_uid";
}

BuildResult<StructColumns> build_struct_columns(const std::vector<spec::table::ArrowField>& fields,
                                                std::string_view path, const std::vector<RowCell>& cells) {
  std::optional<RowBatchFailure> pending;
  std::vector<std::optional<RowMembers>> rows;
  rows.reserve(cells.size());
  for (const RowCell& cell : cells) {
    if (!cell.text) {
      rows.emplace_back();
      continue;
    }
    auto members = read_row_members(*cell.text);
    if (!members) {
      pending = not_an_object(cell.row, path);
      break;
    }
    if (auto refused = undeclared_member(*members, fields, path, cell.row)) {
      pending = std::move(refused);
      break;
    }
    rows.push_back(std::move(members));
  }

  std::optional<RowBatchFailure> failure;
  StructColumns level;
  level.columns.reserve(fields.size());
  for (const spec::table::ArrowField& field : fields) {
    const std::string field_path = path.empty() ? field.name : std::string(path) + "." + field.name;
    std::vector<RowCell> field_cells;
    field_cells.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      RowCell field_cell{cells[i].row, std::nullopt, cells[i].parent_absent || !rows[i]};
      if (rows[i]) {
        if (const auto member = find_member(*rows[i], field.name)) field_cell.text = present_text(*member);
      }
      field_cells.push_back(field_cell);
    }
    auto column = build_column(field, field_path, field_cells);
    if (auto* column_failure = std::get_if<RowBatchFailure>(&column)) {
      keep_earliest_failure(failure, std::move(*column_failure));
    } else if (!failure) {
      level.columns.push_back(std::move(std::get<ArrowColumn>(column)));
    }
  }
  if (pending) keep_earliest_failure(failure, std::move(*pending));
  if (failure) return std::move(*failure);

  bool any_absent = false;
  std::vector<bool> validity;
  validity.reserve(rows.size());
  for (const auto& row : rows) {
    validity.push_back(row.has_value());
    any_absent = any_absent || !row;
  }
  if (any_absent) level.validity = std::move(validity);
  return level;
}

BuildResult<ArrowColumn> build_column(const spec::table::ArrowField& field, std::string_view path,
                                      const std::vector<RowCell>& cells) {
  std::optional<RowBatchFailure> failure;
  if (!field.nullable) {
    for (const RowCell& cell : cells) {
      if (!cell.text && !cell.parent_absent) {
        failure = field_failure(cell.row, path, "null/absent value on a non-nullable column");
        break;
      }
    }
  }
  auto column = convert_column(field, path, cells);
  if (auto* conversion_failure = std::get_if<RowBatchFailure>(&column)) {
    keep_earliest_failure(failure, std::move(*conversion_failure));
  }
  if (failure) return std::move(*failure);
  return column;
}

BuildResult<ArrowColumn> build_list_column(const spec::table::ArrowField& element_field, std::string_view path,
                                           const std::vector<RowCell>& cells) {
  auto parts = build_list_parts(element_field, path, cells);
  if (auto* failure = std::get_if<RowBatchFailure>(&parts)) return std::move(*failure);
  auto& list = std::get<ListParts>(parts);
  ArrowColumn column = assemble_list_column(std::move(list.elements), element_field, list.offsets, list.validity);
  if (auto refused = validate_column(column)) return assembly_failure(*refused, cells);
  return column;
}

}  // namespace velk::ingest
