#include "ingest/producer/producer_batch.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "ingest/batch/packed_row.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/queue/queue_error.hpp"
#include "ingest/staging/ipc_stream_message.hpp"

namespace velk::ingest {
namespace {

using spec::table::ArrowField;

constexpr std::uint64_t kRowOverhead = 64;
// The fields a message of rows has beyond one without: its length and its
// body's length, with their slots in the field table.
constexpr std::uint64_t kRowMessageFields = 32;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

ArrowField text_field(std::string name) {
  return ArrowField{std::move(name), spec::table::arrow_type(spec::table::ArrowTypeId::Utf8), true, false, {}};
}

void check(ArrowErrorCode code) {
  if (code != NANOARROW_OK) throw batch_assembly_failure("out of memory");
}

ArrowColumn repeated_text_column(const ArrowField& field, const std::optional<std::string>& text, std::int64_t rows) {
  ArrowColumn column;
  check(ArrowSchemaInitFromType(column.schema.get(), NANOARROW_TYPE_STRING));
  check(ArrowArrayInitFromType(column.array.get(), NANOARROW_TYPE_STRING));
  check(ArrowArrayStartAppending(column.array.get()));
  for (std::int64_t row = 0; row < rows; ++row) {
    if (text) {
      check(ArrowArrayAppendString(column.array.get(),
                                   ArrowStringView{text->data(), static_cast<std::int64_t>(text->size())}));
    } else {
      check(ArrowArrayAppendNull(column.array.get(), 1));
    }
  }
  describe_column_as(column, field);
  return column;
}

std::uint64_t view_bytes(const ArrowArrayView& view) {
  std::uint64_t bytes = 0;
  for (const ArrowBufferView& buffer : view.buffer_views) {
    bytes = saturating_add(bytes, static_cast<std::uint64_t>(std::max<std::int64_t>(buffer.size_bytes, 0)));
  }
  for (std::int64_t i = 0; i < view.n_children; ++i) bytes = saturating_add(bytes, view_bytes(*view.children[i]));
  if (view.dictionary != nullptr) bytes = saturating_add(bytes, view_bytes(*view.dictionary));
  return bytes;
}

std::uint64_t row_overhead(std::int64_t length) {
  const auto rows = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 0));
  return rows > std::numeric_limits<std::uint64_t>::max() / kRowOverhead ? std::numeric_limits<std::uint64_t>::max()
                                                                         : rows * kRowOverhead;
}

}  // namespace

QueueError batch_assembly_failure(const std::string& arrow_text) {
  return QueueError::schema_parse("record batch assembly failed: " + arrow_text);
}

std::vector<ArrowField> producer_fields(const std::vector<ArrowField>& user_fields) {
  std::vector<ArrowField> fields = user_fields;
  fields.push_back(text_field("card_uid"));
  fields.push_back(text_field("run_id"));
  return fields;
}

namespace {

RecordBatch empty_producer_batch(const std::vector<ArrowField>& fields) {
  const std::vector<ArrowField> user_fields(fields.begin(), fields.end() - 2);
  auto built = build_struct_columns(user_fields, "", {});
  if (auto* refused = std::get_if<RowBatchFailure>(&built)) throw std::move(refused->error);
  auto batch =
      assemble_producer_batch(std::move(std::get<StructColumns>(built).columns), fields, 0, std::nullopt, std::nullopt);
  if (auto* refused = std::get_if<std::string>(&batch)) {
    throw batch_assembly_failure(*refused);
  }
  return std::move(std::get<RecordBatch>(batch));
}

}  // namespace

std::shared_ptr<const nanoarrow::UniqueSchema> producer_schema(const std::vector<ArrowField>& fields) {
  auto schema = std::make_shared<nanoarrow::UniqueSchema>();
  *schema = std::move(empty_producer_batch(fields).schema);
  return schema;
}

std::uint64_t lone_row_packed_limit(const std::vector<ArrowField>& fields, std::uint64_t max_message_bytes) {
  const RecordBatch empty = empty_producer_batch(fields);
  const std::uint64_t encoded =
      encode_ipc_stream_message(empty, std::numeric_limits<std::uint64_t>::max()).size() + kRowMessageFields;
  nanoarrow::UniqueArrayView view;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(view.get(), empty.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(view.get(), empty.array.get(), &error) != NANOARROW_OK) {
    throw batch_assembly_failure(error.message);
  }
  // The packed form has the same padded buffers as the message body, and
  // a fixed number of words around them.
  const std::uint64_t packed = PackedRow::pack(*view.get()).byte_size();
  const std::uint64_t framing = encoded > packed ? encoded - packed : 0;
  return max_message_bytes > framing ? max_message_bytes - framing : 0;
}

std::variant<RecordBatch, std::string> assemble_producer_batch(std::vector<ArrowColumn> user_columns,
                                                               const std::vector<ArrowField>& fields, std::int64_t rows,
                                                               const std::optional<std::string>& card_uid,
                                                               const std::optional<std::string>& run_id) {
  user_columns.push_back(repeated_text_column(fields[fields.size() - 2], card_uid, rows));
  user_columns.push_back(repeated_text_column(fields[fields.size() - 1], run_id, rows));
  return assemble_record_batch(std::move(user_columns), fields, rows);
}

std::uint64_t batch_size_estimate(const RecordBatch& batch) {
  nanoarrow::UniqueArrayView view;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), &error) == NANOARROW_OK &&
      ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) == NANOARROW_OK) {
    return view_size_estimate(*view.get());
  }
  return row_overhead(batch.rows());
}

std::uint64_t view_size_estimate(const ArrowArrayView& view) {
  std::uint64_t bytes = 0;
  for (std::int64_t i = 0; i < view.n_children; ++i) bytes = saturating_add(bytes, view_bytes(*view.children[i]));
  return saturating_add(bytes, row_overhead(view.length));
}

std::uint64_t one_row_estimate(std::uint64_t column_bytes) { return saturating_add(column_bytes, row_overhead(1)); }

}  // namespace velk::ingest
