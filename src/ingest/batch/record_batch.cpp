#include "ingest/batch/record_batch.hpp"

#include <optional>
#include <utility>

namespace velk::ingest {

std::optional<std::string> null_in_non_nullable(const ArrowSchema* schema, const ArrowArrayView* view) {
  for (std::int64_t i = 0; i < schema->n_children; ++i) {
    const ArrowSchema* child = schema->children[i];
    if ((child->flags & ARROW_FLAG_NULLABLE) == 0 && ArrowArrayViewComputeNullCount(view->children[i]) > 0) {
      return nulls_in_non_nullable_column(child->name);
    }
  }
  return std::nullopt;
}

std::string nulls_in_non_nullable_column(std::string_view name) {
  return "Column '" + std::string(name) + "' is declared as non-nullable but contains null values";
}

std::variant<RecordBatch, std::string> assemble_record_batch(std::vector<ArrowColumn> columns,
                                                             const std::vector<spec::table::ArrowField>& fields,
                                                             std::int64_t rows) {
  if (columns.size() != fields.size()) return std::string("the batch has another number of columns than fields");
  ArrowColumn batch = assemble_struct_column(std::move(columns), fields, rows, std::nullopt);
  if (auto refused = validate_column(batch)) return *refused;
  ArrowError error{};
  nanoarrow::UniqueArrayView view;
  if (ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) != NANOARROW_OK) {
    return std::string(error.message);
  }
  if (auto refused = null_in_non_nullable(batch.schema.get(), view.get())) return *refused;
  return RecordBatch{std::move(batch.schema), std::move(batch.array)};
}

}  // namespace velk::ingest
