#include "ingest/batch/record_batch_rows.hpp"

#include <stdexcept>
#include <utility>

namespace velk::ingest {
namespace {

// Appends entry `index` of the view (counted from the view's offset) to the
// array being built, recursing through structs, lists and maps.
ArrowErrorCode append_entry(ArrowArray* out, const ArrowArrayView* in, std::int64_t index) {
  if (ArrowArrayViewIsNull(in, index)) return ArrowArrayAppendNull(out, 1);
  switch (in->storage_type) {
    case NANOARROW_TYPE_BOOL:
    case NANOARROW_TYPE_INT8:
    case NANOARROW_TYPE_INT16:
    case NANOARROW_TYPE_INT32:
    case NANOARROW_TYPE_INT64:
    case NANOARROW_TYPE_DATE32:
    case NANOARROW_TYPE_TIMESTAMP: return ArrowArrayAppendInt(out, ArrowArrayViewGetIntUnsafe(in, index));
    case NANOARROW_TYPE_UINT8:
    case NANOARROW_TYPE_UINT16:
    case NANOARROW_TYPE_UINT32:
    case NANOARROW_TYPE_UINT64: return ArrowArrayAppendUInt(out, ArrowArrayViewGetUIntUnsafe(in, index));
    case NANOARROW_TYPE_FLOAT:
    case NANOARROW_TYPE_DOUBLE: return ArrowArrayAppendDouble(out, ArrowArrayViewGetDoubleUnsafe(in, index));
    case NANOARROW_TYPE_STRING:
    case NANOARROW_TYPE_LARGE_STRING:
    case NANOARROW_TYPE_BINARY:
    case NANOARROW_TYPE_LARGE_BINARY:
    case NANOARROW_TYPE_FIXED_SIZE_BINARY: return ArrowArrayAppendBytes(out, ArrowArrayViewGetBytesUnsafe(in, index));
    case NANOARROW_TYPE_STRUCT:
      for (std::int64_t child = 0; child < in->n_children; ++child) {
        const ArrowErrorCode code = append_entry(out->children[child], in->children[child], in->offset + index);
        if (code != NANOARROW_OK) return code;
      }
      return ArrowArrayFinishElement(out);
    case NANOARROW_TYPE_LIST:
    case NANOARROW_TYPE_MAP: {
      const std::int64_t start = ArrowArrayViewListChildOffset(in, in->offset + index);
      const std::int64_t end = ArrowArrayViewListChildOffset(in, in->offset + index + 1);
      for (std::int64_t element = start; element < end; ++element) {
        const ArrowErrorCode code = append_entry(out->children[0], in->children[0], element);
        if (code != NANOARROW_OK) return code;
      }
      return ArrowArrayFinishElement(out);
    }
    default: return ENOTSUP;
  }
}

// A new batch of `schema` holding the listed rows of the views, in order.
std::variant<RecordBatch, std::string> copy_rows(
    const ArrowSchema& schema, const std::vector<std::pair<const ArrowArrayView*, std::int64_t>>& rows) {
  RecordBatch out;
  ArrowError error{};
  if (ArrowSchemaDeepCopy(&schema, out.schema.get()) != NANOARROW_OK ||
      ArrowArrayInitFromSchema(out.array.get(), out.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayStartAppending(out.array.get()) != NANOARROW_OK) {
    return std::string("cannot set up the batch: ") + error.message;
  }
  for (const auto& [view, row] : rows) {
    const ArrowErrorCode code = append_entry(out.array.get(), view, row);
    if (code != NANOARROW_OK) return "cannot copy a row (error " + std::to_string(code) + ")";
  }
  if (ArrowArrayFinishBuildingDefault(out.array.get(), &error) != NANOARROW_OK) return std::string(error.message);
  return out;
}

struct BatchView {
  nanoarrow::UniqueArrayView view;
};

// A view of the batch, every offset and length checked against its buffers
// before an entry is read; the Arrow error text when it does not read.
std::variant<BatchView, std::string> view_of(const ArrowSchema& schema, const RecordBatch& batch) {
  BatchView result;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(result.view.get(), &schema, &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(result.view.get(), batch.array.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewValidate(result.view.get(), NANOARROW_VALIDATION_LEVEL_FULL, &error) != NANOARROW_OK) {
    return std::string(error.message);
  }
  return result;
}

}  // namespace

std::vector<RecordBatch> split_into_rows(const RecordBatch& batch) {
  auto view = view_of(*batch.schema.get(), batch);
  if (auto* refused = std::get_if<std::string>(&view))
    throw std::runtime_error("record batch does not read: " + *refused);
  const ArrowArrayView* rows_view = std::get<BatchView>(view).view.get();
  std::vector<RecordBatch> rows;
  rows.reserve(static_cast<std::size_t>(batch.rows()));
  for (std::int64_t row = 0; row < batch.rows(); ++row) {
    auto copied = copy_rows(*batch.schema.get(), {{rows_view, row}});
    if (auto* refused = std::get_if<std::string>(&copied)) throw std::runtime_error("row does not copy: " + *refused);
    rows.push_back(std::move(std::get<RecordBatch>(copied)));
  }
  return rows;
}

std::variant<RecordBatch, std::string> concatenate_batches(const ArrowSchema& schema,
                                                           const std::vector<const RecordBatch*>& batches) {
  std::vector<BatchView> views;
  std::vector<std::pair<const ArrowArrayView*, std::int64_t>> rows;
  views.reserve(batches.size());
  for (const RecordBatch* batch : batches) {
    auto view = view_of(schema, *batch);
    if (auto* refused = std::get_if<std::string>(&view)) return std::move(*refused);
    views.push_back(std::move(std::get<BatchView>(view)));
    for (std::int64_t row = 0; row < batch->rows(); ++row) rows.emplace_back(views.back().view.get(), row);
  }
  return copy_rows(schema, rows);
}

}  // namespace velk::ingest
