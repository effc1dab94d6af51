#pragma once

// One built Arrow column: its array and the schema that describes it.

#include <optional>
#include <string>
#include <vector>

#include "nanoarrow/nanoarrow.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

struct ArrowColumn {
  nanoarrow::UniqueSchema schema;
  nanoarrow::UniqueArray array;
};

// Names the column's schema after the field and takes the field's
// nullability and metadata.
void describe_column_as(ArrowColumn& column, const spec::table::ArrowField& field);

// A struct column of the children, each described by its field, with the
// validity when given (true where the entry is present). Nothing is checked
// here: see validate_column.
ArrowColumn assemble_struct_column(std::vector<ArrowColumn> children,
                                   const std::vector<spec::table::ArrowField>& fields, std::int64_t length,
                                   const std::optional<std::vector<bool>>& validity);

// A list column (format "+l") or a map column (format "+m", keys-sorted flag
// as given) over the elements with 32-bit offsets.
ArrowColumn assemble_list_column(ArrowColumn elements, const spec::table::ArrowField& element_field,
                                 const std::vector<std::int32_t>& offsets,
                                 const std::optional<std::vector<bool>>& validity);
ArrowColumn assemble_map_column(ArrowColumn entries, const spec::table::ArrowField& entries_field,
                                const std::vector<std::int32_t>& offsets,
                                const std::optional<std::vector<bool>>& validity, bool keys_sorted);

// Empties the array and its children, keeping their buffers' memory for
// the next entries; validity bitmaps are let go, as an array that never
// held a null has none.
void empty_array(ArrowArray* array);

// Finishes the column's buffers and checks it in full against its schema;
// the Arrow error text when it is refused.
std::optional<std::string> validate_column(ArrowColumn& column);

}  // namespace velk::ingest
