#include "ingest/producer/producer_row_writer.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/failure/read_error.hpp"
#include "ingest/batch/arrow_column.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/queue/variant_refusal.hpp"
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

void append_bytes(ArrowArray* array, std::string_view bytes) {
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

}  // namespace

std::unique_ptr<ProducerRowWriter> ProducerRowWriter::for_fields(const std::vector<spec::table::ArrowField>& fields,
                                                                 const ArrowSchema& schema) {
  std::unique_ptr<ProducerRowWriter> writer(new ProducerRowWriter());
  writer->user_fields_.assign(fields.begin(), fields.end() - 2);
  for (std::size_t i = 0; i < writer->user_fields_.size(); ++i) {
    const spec::table::ArrowField& field = writer->user_fields_[i];
    writer->columns_by_name_.emplace_back(field.name, i);
    if (spec::table::is_variant_field(&field.metadata)) {
      writer->columns_.push_back(Column{&field, std::nullopt});
      continue;
    }
    const std::optional<ScalarAppender> append = scalar_appender(field.type);
    if (!append) return nullptr;
    writer->columns_.push_back(Column{&field, append});
  }
  std::sort(writer->columns_by_name_.begin(), writer->columns_by_name_.end());
  ArrowError error{};
  if (ArrowSchemaDeepCopy(&schema, writer->schema_.get()) != NANOARROW_OK ||
      ArrowArrayInitFromSchema(writer->array_.get(), writer->schema_.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewInitFromSchema(writer->layout_.get(), writer->schema_.get(), &error) != NANOARROW_OK) {
    throw std::runtime_error(std::string("the row's arrays could not be set up: ") + error.message);
  }
  return writer;
}

void ProducerRowWriter::member(std::string_view name, std::string_view value) {
  const auto found =
      std::lower_bound(columns_by_name_.begin(), columns_by_name_.end(), name,
                       [](const auto& column, std::string_view wanted) { return column.first < wanted; });
  if (found != columns_by_name_.end() && found->first == name) {
    values_[found->second] = present_text(value);
    return;
  }
  if (!undeclared_ || name < *undeclared_) undeclared_.emplace(name);
}

// Reads the row's members into values_; `absent` when the row has no value.
std::optional<RowBatchFailure> ProducerRowWriter::read_members(const RowCell& cell, bool& absent) {
  values_.assign(columns_.size(), std::nullopt);
  undeclared_.reset();
  absent = !cell.text;
  if (absent) return std::nullopt;
  RowValue value = RowValue::kOther;
  try {
    value = read_json_row(*cell.text, *this);
  } catch (const ReadError& refused) {
    return RowBatchFailure{row_not_json(cell.row, refused.what()), cell.row};
  }
  if (value == RowValue::kNull) {
    absent = true;
    return std::nullopt;
  }
  if (value == RowValue::kOther) return not_an_object(cell.row, "");
  if (undeclared_) return undeclared_member_named(*undeclared_, "", cell.row);
  return std::nullopt;
}

std::optional<RowBatchFailure> ProducerRowWriter::append_user_columns(std::uint64_t row, bool absent) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const spec::table::ArrowField& field = *columns_[i].field;
    const std::optional<std::string_view>& text = values_[i];
    if (!field.nullable && !text) {
      // A row without value is refused by the batch's own check, below.
      if (!absent) return field_failure(row, field.name, "null/absent value on a non-nullable column");
    }
    ArrowArray* column = array_->children[i];
    if (!columns_[i].append) {
      if (!text) {
        check_appended(ArrowArrayAppendNull(column->children[0], 1));
        check_appended(ArrowArrayAppendNull(column->children[1], 1));
        append_struct_null(column);
        continue;
      }
      if (const auto issue = variant_.encode(*text)) {
        return RowBatchFailure{QueueError::contract_refused(build_variant_refusal(*issue, field.name, row)), row};
      }
      append_bytes(column->children[0], variant_.metadata());
      append_bytes(column->children[1], variant_.value());
      check_appended(ArrowArrayFinishElement(column));
      continue;
    }
    if (!text) {
      check_appended(ArrowArrayAppendNull(column, 1));
      continue;
    }
    try {
      if (!(*columns_[i].append)(column, field.type, *text)) return field_failure(row, field.name, kValueMismatch);
    } catch (const std::length_error&) {
      return field_failure(row, field.name, kOffsetsFull);
    }
  }
  if (absent) {
    for (const Column& column : columns_) {
      if (!column.field->nullable) {
        return RowBatchFailure{batch_assembly_failure(nulls_in_non_nullable_column(column.field->name)), row};
      }
    }
  }
  return std::nullopt;
}

BuildResult<WrittenRow> ProducerRowWriter::write(const RowCell& cell, const std::optional<std::string>& card_uid,
                                                 const std::optional<std::string>& run_id) {
  bool absent = false;
  if (auto refused = read_members(cell, absent)) return std::move(*refused);
  empty_array(array_.get());
  check_appended(ArrowArrayStartAppending(array_.get()));
  if (auto refused = append_user_columns(cell.row, absent)) return std::move(*refused);
  const std::size_t user_columns = columns_.size();
  append_text(array_->children[user_columns], card_uid);
  append_text(array_->children[user_columns + 1], run_id);
  check_appended(ArrowArrayFinishElement(array_.get()));
  return WrittenRow{PackedRow::pack_appended(*layout_.get(), *array_.get()),
                    appended_size_estimate(*layout_.get(), *array_.get())};
}

}  // namespace velk::ingest
