#pragma once

// One JSON row of a write, converted straight into the packed row a
// producer stages, for tables whose user fields are all scalars or
// Variants. The row goes into arrays of the producer schema that are kept
// and emptied between rows, so a row costs no schema, array or view of its
// own; the packed row, its estimate and every refusal are those of the row
// built into a one-row batch by the row batch builder and read by the
// admission.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ingest/batch/packed_row.hpp"
#include "ingest/batch/row_cell.hpp"
#include "ingest/batch/scalar_column.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

// A converted row: the packed row and its byte estimate.
struct WrittenRow {
  PackedRow row;
  std::uint64_t estimate = 0;
};

class ProducerRowWriter {
 public:
  // The writer of the producer fields (the user fields, then "card_uid" and
  // "run_id") and their schema; nothing when a user field is neither a
  // Variant nor a scalar the builder converts.
  static std::unique_ptr<ProducerRowWriter> for_fields(const std::vector<spec::table::ArrowField>& fields,
                                                       const ArrowSchema& schema);

  // The row (the cell of one checked JSON value, without text for null)
  // with the producer texts; the builder's refusal of it, or a SchemaParse
  // "record batch assembly failed: " with the Arrow text for a null in a
  // non-nullable column. One thread at a time.
  BuildResult<WrittenRow> write(const RowCell& cell, const std::optional<std::string>& card_uid,
                                const std::optional<std::string>& run_id);

  ProducerRowWriter(const ProducerRowWriter&) = delete;
  ProducerRowWriter& operator=(const ProducerRowWriter&) = delete;

 private:
  // A user field's conversion: a scalar appender, or none for a Variant.
  struct Column {
    const spec::table::ArrowField* field;
    std::optional<ScalarAppender> append;
  };

  ProducerRowWriter() = default;
  std::optional<RowBatchFailure> append_user_columns(const RowCell& cell);

  std::vector<spec::table::ArrowField> user_fields_;
  std::vector<Column> columns_;
  nanoarrow::UniqueSchema schema_;
  nanoarrow::UniqueArray array_;
  nanoarrow::UniqueArrayView view_;
};

}  // namespace velk::ingest
