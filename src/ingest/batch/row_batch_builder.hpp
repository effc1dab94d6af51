#pragma once

// The rows of one write turned into the user columns of one Arrow record
// batch, each member value converted by its column's type; the whole write
// is refused with the first failure of the earliest row that has one.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ingest/batch/arrow_column.hpp"
#include "ingest/batch/row_cell.hpp"
#include "ingest/batch/row_members.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

// The columns of one struct level, in field order, and the level's validity
// when some cell had no object.
struct StructColumns {
  std::vector<ArrowColumn> columns;
  std::optional<std::vector<bool>> validity;
};

// A name the payload may not use for a member of its own: one starting with
// "velk_", and "run_id", "sub_principal_id", "act_principal_id", "card_uid"
// (byte-wise, case-sensitive).
bool is_reserved_column_name(std::string_view name);

// A member's raw text; nothing for the text null.
std::optional<std::string_view> present_text(std::string_view text);

// "row {row} row: value is not a JSON object", or "row {row} field
// `{path}`: ..." below the top level.
RowBatchFailure not_an_object(std::uint64_t row, std::string_view path);

// The refusal of the first member (in name order) that names none of the
// fields: at the top level a reserved name's own error, else an undeclared
// field (its path below the top level); nothing when every member names a
// field.
std::optional<RowBatchFailure> undeclared_member(const RowMembers& members,
                                                 const std::vector<spec::table::ArrowField>& fields,
                                                 std::string_view path, std::uint64_t row);

// That refusal of a member of this name.
RowBatchFailure undeclared_member_named(std::string_view name, std::string_view path, std::uint64_t row);

// The columns of a struct level: the table's user fields with the empty
// path and one cell per row, or a struct column's children. Each cell must
// hold a JSON object whose members are field names.
BuildResult<StructColumns> build_struct_columns(const std::vector<spec::table::ArrowField>& fields,
                                                std::string_view path, const std::vector<RowCell>& cells);

// One column of any supported type: Variant (by the field's metadata), list,
// map, the dual timestamp struct, struct, or scalar.
BuildResult<ArrowColumn> build_column(const spec::table::ArrowField& field, std::string_view path,
                                      const std::vector<RowCell>& cells);

// A list column whose cells each hold a JSON array; its elements carry the
// list's own path.
BuildResult<ArrowColumn> build_list_column(const spec::table::ArrowField& element_field, std::string_view path,
                                           const std::vector<RowCell>& cells);

}  // namespace velk::ingest
