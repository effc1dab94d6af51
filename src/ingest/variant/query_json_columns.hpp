#pragma once

// The JSON texts of the columns a query answer prints in its own way: a
// Variant column as the JSON value of each cell, and a TIMESTAMP_TZ column
// as RFC 3339 text at each row's own UTC offset. Every other column is left
// to the JSON writer's default encoding.

#include <optional>
#include <string>
#include <vector>

#include "base/failure/failure.hpp"
#include "nanoarrow/nanoarrow.h"

namespace velk::ingest {

// Why a column's texts cannot be built; ends the writing of the result.
class QueryJsonColumnError : public Failure {
 public:
  using Failure::Failure;
  FailureReport report() const override;
};

// The finished JSON text of every row of one column, in row order (empty
// for a null row), and which rows are null.
struct PrecomputedJsonEncoder {
  std::vector<std::string> texts;
  std::vector<bool> nulls;
};

// Which rows of a Variant column count as null: those null in the struct,
// and, when a "metadata" child exists, those whose metadata bytes are empty
// (its own null flag not consulted) while the "value" child is absent, null
// or empty there. Without a "metadata" child, the struct's own validity.
// Any other column: its own validity. Throws QueryJsonColumnError when a
// child is not binary, large binary or binary view.
std::vector<bool> null_empty_variant_cells(const ArrowSchema& schema, const ArrowArrayView& column);

// The rule of null_empty_variant_cells for one row of a struct column,
// given its "metadata" and "value" children (binary; either may be absent).
bool variant_cell_is_null(const ArrowArrayView& column, const ArrowArrayView* metadata, const ArrowArrayView* value,
                          std::int64_t row);

// The texts of a TIMESTAMP_TZ column (a struct of a zoned microsecond
// "utc" and an unzoned microsecond "local" timestamp) or of a column
// marked as Variant; none for any other column. A TIMESTAMP_TZ row whose
// offset (local - utc, whole seconds) is not strictly within a day fails
// with "field <name> row <i> is not a valid TIMESTAMP_TZ"; the offset is
// cut to whole minutes toward zero and the wall time shown is the instant
// at that offset, so the text always names the stored instant. A Variant
// row that does not decode fails with "field <name> row <i> is not a
// decodable Variant"; a Variant column that is not a struct, or lacks its
// "metadata" or "value" child, fails with the reader's "Invalid
// VariantArray: ..." text.
std::optional<PrecomputedJsonEncoder> query_json_encoder_factory(const ArrowSchema& field,
                                                                 const ArrowArrayView& column);

}  // namespace velk::ingest
