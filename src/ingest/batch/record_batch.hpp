#pragma once

// A record batch: top-level columns with their schema, held as one Arrow
// struct array (the form the IPC writer takes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ingest/batch/arrow_column.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

struct RecordBatch {
  nanoarrow::UniqueSchema schema;
  nanoarrow::UniqueArray array;

  std::int64_t rows() const { return array->length; }
};

// Arrow leaves nulls in a non-nullable column to the reader; a batch of
// ours refuses them in its top-level columns (a nested column's nulls may
// stand under null entries of its parent). The Arrow error text naming the
// first such column of the batch the view reads.
std::optional<std::string> null_in_non_nullable(const ArrowSchema* schema, const ArrowArrayView* view);

// That text for the column of this name.
std::string nulls_in_non_nullable_column(std::string_view name);

// The batch of the columns, each described by its field, all of `rows`
// entries; the Arrow error text when the columns do not make one (a
// non-nullable column holding nulls, a column of another length).
std::variant<RecordBatch, std::string> assemble_record_batch(std::vector<ArrowColumn> columns,
                                                             const std::vector<spec::table::ArrowField>& fields,
                                                             std::int64_t rows);

}  // namespace velk::ingest
