#include "ingest/batch/row_cell.hpp"

#include <utility>

namespace velk::ingest {

void keep_earliest_failure(std::optional<RowBatchFailure>& kept, RowBatchFailure candidate) {
  if (!kept || candidate.row < kept->row) kept = std::move(candidate);
}

RowBatchFailure field_failure(std::uint64_t row, std::string_view path, std::string_view what) {
  return RowBatchFailure{QueueError::schema_parse("row " + std::to_string(row) + " field `" + std::string(path) +
                                                  "`: " + std::string(what)),
                         row};
}

QueueError row_not_json(std::uint64_t row, std::string_view reason) {
  return QueueError::schema_parse("row " + std::to_string(row) + " is not valid JSON: " + std::string(reason));
}

}  // namespace velk::ingest
