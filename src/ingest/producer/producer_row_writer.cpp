#include "ingest/producer/producer_row_writer.hpp"

#include <stdexcept>
#include <utility>

#include "ingest/batch/record_batch.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_members.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/queue/variant_refusal.hpp"
#include "ingest/variant/json_to_variant.hpp"
#include "spec/table/table_field.hpp"

namespace velk::ingest {
namespace {

void check_appended(ArrowErrorCode code) {
  if (code != NANOARROW_OK) throw std::runtime_error("the row's arrays could not take a value");
}

// A null entry of a struct whose children already hold theirs.
void append_struct_null(ArrowArray* array) {
  ArrowBitmap* validity = ArrowArrayValidityBitmap(array);
  if (validity->buffer.data == nullptr) {
    check_appended(ArrowBitmapReserve(validity, array->length + 1));
    ArrowBitmapAppendUnsafe(validity, 1, array->length);
  }
  check_appended(ArrowBitmapAppend(validity, 0, 1));
  ++array->length;
  ++array->null_count;
}

void append_bytes(ArrowArray* array, const std::string& bytes) {
  ArrowBufferView view{};
  view.data.data = bytes.data();
  view.size_bytes = static_cast<std::int64_t>(bytes.size());
  check_appended(ArrowArrayAppendBytes(array, view));
}

void append_text(ArrowArray* array, const std::optional<std::string>& text) {
  if (!text) {
    check_appended(ArrowArrayAppendNull(array, 1));
    return;
  }
  check_appended(ArrowArrayAppendString(array, ArrowStringView{text->data(), static_cast<std::int64_t>(text->size())}));
}

std::optional<RowBatchFailure> append_variant(ArrowArray* array, const spec::table::ArrowField& field,
                                              const RowCell& cell) {
  if (!cell.text) {
    check_appended(ArrowArrayAppendNull(array->children[0], 1));
    check_appended(ArrowArrayAppendNull(array->children[1], 1));
    append_struct_null(array);
    return std::nullopt;
  }
  auto encoded = encode_json_as_variant(*cell.text);
  if (const auto* issue = std::get_if<VariantIssue>(&encoded)) {
    return RowBatchFailure{QueueError::contract_refused(build_variant_refusal(*issue, field.name, cell.row)), cell.row};
  }
  const auto& bytes = std::get<VariantBytes>(encoded);
  append_bytes(array->children[0], bytes.metadata);
  append_bytes(array->children[1], bytes.value);
  check_appended(ArrowArrayFinishElement(array));
  return std::nullopt;
}

}  // namespace

std::unique_ptr<ProducerRowWriter> ProducerRowWriter::for_fields(const std::vector<spec::table::ArrowField>& fields,
                                                                 const ArrowSchema& schema) {
  std::unique_ptr<ProducerRowWriter> writer(new ProducerRowWriter());
  writer->user_fields_.assign(fields.begin(), fields.end() - 2);
  for (std::size_t i = 0; i < writer->user_fields_.size(); ++i) {
    const spec::table::ArrowField& field = writer->user_fields_[i];
    if (spec::table::is_variant_field(&field.metadata)) {
      writer->columns_.push_back(Column{&field, std::nullopt});
      continue;
    }
    const std::optional<ScalarAppender> append = scalar_appender(field.type);
    if (!append) return nullptr;
    writer->columns_.push_back(Column{&field, append});
  }
  ArrowError error{};
  if (ArrowSchemaDeepCopy(&schema, writer->schema_.get()) != NANOARROW_OK ||
      ArrowArrayInitFromSchema(writer->array_.get(), writer->schema_.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewInitFromSchema(writer->view_.get(), writer->schema_.get(), &error) != NANOARROW_OK) {
    throw std::runtime_error(std::string("the row's arrays could not be set up: ") + error.message);
  }
  return writer;
}

std::optional<RowBatchFailure> ProducerRowWriter::append_user_columns(const RowCell& cell) {
  std::optional<RowMembers> members;
  if (cell.text) {
    members = read_row_members(*cell.text);
    if (!members) return not_an_object(cell.row, "");
    if (auto refused = undeclared_member(*members, user_fields_, "", cell.row)) return refused;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const spec::table::ArrowField& field = *columns_[i].field;
    RowCell field_cell{cell.row, std::nullopt, !members};
    if (members) {
      if (const auto member = find_member(*members, field.name)) field_cell.text = present_text(*member);
    }
    if (!field.nullable && !field_cell.text && !field_cell.parent_absent) {
      return field_failure(cell.row, field.name, "null/absent value on a non-nullable column");
    }
    ArrowArray* column = array_->children[i];
    if (!columns_[i].append) {
      if (auto refused = append_variant(column, field, field_cell)) return refused;
      continue;
    }
    if (!field_cell.text) {
      check_appended(ArrowArrayAppendNull(column, 1));
      continue;
    }
    try {
      if (!(*columns_[i].append)(column, field.type, *field_cell.text)) {
        return field_failure(cell.row, field.name, kValueMismatch);
      }
    } catch (const std::length_error&) {
      return field_failure(cell.row, field.name, kOffsetsFull);
    }
  }
  return std::nullopt;
}

BuildResult<WrittenRow> ProducerRowWriter::write(const RowCell& cell, const std::optional<std::string>& card_uid,
                                                 const std::optional<std::string>& run_id) {
  empty_array(array_.get());
  check_appended(ArrowArrayStartAppending(array_.get()));
  if (auto refused = append_user_columns(cell)) return std::move(*refused);
  const std::size_t user_columns = columns_.size();
  append_text(array_->children[user_columns], card_uid);
  append_text(array_->children[user_columns + 1], run_id);
  check_appended(ArrowArrayFinishElement(array_.get()));

  ArrowError error{};
  check_appended(ArrowArrayFinishBuilding(array_.get(), NANOARROW_VALIDATION_LEVEL_NONE, &error));
  if (ArrowArrayViewSetArray(view_.get(), array_.get(), &error) != NANOARROW_OK) {
    return RowBatchFailure{batch_assembly_failure(error.message), cell.row};
  }
  if (auto refused = null_in_non_nullable(schema_.get(), view_.get())) {
    return RowBatchFailure{batch_assembly_failure(*refused), cell.row};
  }
  return WrittenRow{PackedRow::pack(*view_.get()), view_size_estimate(*view_.get())};
}

}  // namespace velk::ingest
