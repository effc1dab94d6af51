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

// A new batch of `schema`, ready for appending.
std::variant<RecordBatch, std::string> start_batch(const ArrowSchema& schema) {
  RecordBatch out;
  ArrowError error{};
  if (ArrowSchemaDeepCopy(&schema, out.schema.get()) != NANOARROW_OK ||
      ArrowArrayInitFromSchema(out.array.get(), out.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayStartAppending(out.array.get()) != NANOARROW_OK) {
    return std::string("cannot set up the batch: ") + error.message;
  }
  return out;
}

std::string row_copy_failure(ArrowErrorCode code) { return "cannot copy a row (error " + std::to_string(code) + ")"; }

}  // namespace

std::vector<PackedRow> pack_rows(const ArrowSchema& schema, const ArrowArrayView& rows) {
  auto started = start_batch(schema);
  if (auto* refused = std::get_if<std::string>(&started)) throw std::runtime_error("row does not copy: " + *refused);
  ArrowArray* row_array = std::get<RecordBatch>(started).array.get();
  nanoarrow::UniqueArrayView row_view;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(row_view.get(), &schema, &error) != NANOARROW_OK) {
    throw std::runtime_error(std::string("row does not copy: ") + error.message);
  }
  std::vector<PackedRow> packed;
  packed.reserve(static_cast<std::size_t>(rows.length));
  for (std::int64_t row = 0; row < rows.length; ++row) {
    if (row > 0) {
      empty_array(row_array);
      if (ArrowArrayStartAppending(row_array) != NANOARROW_OK) throw std::runtime_error("row does not copy");
    }
    const ArrowErrorCode code = append_entry(row_array, &rows, row);
    if (code != NANOARROW_OK) throw std::runtime_error("row does not copy: " + row_copy_failure(code));
    if (ArrowArrayFinishBuildingDefault(row_array, &error) != NANOARROW_OK ||
        ArrowArrayViewSetArray(row_view.get(), row_array, &error) != NANOARROW_OK) {
      throw std::runtime_error(std::string("row does not copy: ") + error.message);
    }
    packed.push_back(PackedRow::pack(*row_view.get()));
  }
  return packed;
}

std::variant<RecordBatch, std::string> concatenate_packed_rows(const ArrowSchema& schema,
                                                               const std::vector<const PackedRow*>& rows) {
  nanoarrow::UniqueArrayView view;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(view.get(), &schema, &error) != NANOARROW_OK) return std::string(error.message);
  auto started = start_batch(schema);
  if (auto* refused = std::get_if<std::string>(&started)) return std::move(*refused);
  RecordBatch& out = std::get<RecordBatch>(started);
  for (const PackedRow* row : rows) {
    row->load_into(*view.get());
    const ArrowErrorCode code = append_entry(out.array.get(), view.get(), 0);
    if (code != NANOARROW_OK) return row_copy_failure(code);
  }
  if (ArrowArrayFinishBuildingDefault(out.array.get(), &error) != NANOARROW_OK) return std::string(error.message);
  return std::move(out);
}

}  // namespace velk::ingest
