#include "ingest/producer/producer_row_writer.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/failure/read_error.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/queue/variant_refusal.hpp"
#include "spec/table/table_field.hpp"

namespace velk::ingest {
namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
// The validity bitmap of a one-row array holding a null, and the bit of a
// null boolean.
constexpr char kNullBitmap = 0;

}  // namespace

std::unique_ptr<ProducerRowWriter> ProducerRowWriter::for_fields(const std::vector<spec::table::ArrowField>& fields,
                                                                 const ArrowSchema& schema) {
  std::unique_ptr<ProducerRowWriter> writer(new ProducerRowWriter());
  writer->user_fields_.assign(fields.begin(), fields.end() - 2);
  // The storage of each column, as Arrow lays out its schema.
  nanoarrow::UniqueArrayView layout;
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(layout.get(), &schema, &error) != NANOARROW_OK) {
    throw std::runtime_error(std::string("the row's layout could not be read: ") + error.message);
  }
  for (std::size_t i = 0; i < writer->user_fields_.size(); ++i) {
    const spec::table::ArrowField& field = writer->user_fields_[i];
    writer->columns_by_name_.emplace_back(field.name, i);
    Column column{&field, nullptr, nullptr, Store::kVariant, 0, 0};
    if (spec::table::is_variant_field(&field.metadata)) {
      column.variant = writer->variants_.size();
      writer->variants_.emplace_back();
    } else {
      const std::optional<ScalarReader> read = scalar_reader(field.type);
      if (!read) return nullptr;
      const ArrowArrayView& storage = *layout->children[i];
      column.read = *read;
      column.lex = scalar_value_reader(field.type).value_or(nullptr);
      column.width = static_cast<std::size_t>(storage.layout.element_size_bits[1] / 8);
      switch (storage.storage_type) {
        case NANOARROW_TYPE_BOOL: column.store = Store::kBit; break;
        case NANOARROW_TYPE_UINT8:
        case NANOARROW_TYPE_UINT16:
        case NANOARROW_TYPE_UINT32:
        case NANOARROW_TYPE_UINT64: column.store = Store::kUnsigned; break;
        case NANOARROW_TYPE_FLOAT: column.store = Store::kFloat32; break;
        case NANOARROW_TYPE_DOUBLE: column.store = Store::kFloat64; break;
        case NANOARROW_TYPE_STRING:
        case NANOARROW_TYPE_LARGE_STRING: column.store = Store::kText; break;
        case NANOARROW_TYPE_FIXED_SIZE_BINARY: column.store = Store::kFixedBinary; break;
        default: column.store = Store::kSigned;
      }
    }
    writer->zeros_.resize(std::max(writer->zeros_.size(), column.width));
    writer->columns_.push_back(column);
  }
  std::sort(writer->columns_by_name_.begin(), writer->columns_by_name_.end());
  return writer;
}

bool ProducerRowWriter::value(std::string_view name, json::Lexer& lexer) {
  const std::size_t place = members_++;
  std::size_t column = place < columns_by_place_.size() ? columns_by_place_[place] : kNoColumn;
  if (column == kNoColumn || columns_[column].field->name != name) {
    const auto found =
        std::lower_bound(columns_by_name_.begin(), columns_by_name_.end(), name,
                         [](const auto& candidate, std::string_view wanted) { return candidate.first < wanted; });
    column = found != columns_by_name_.end() && found->first == name ? found->second : kNoColumn;
    if (place < columns_by_place_.size()) {
      columns_by_place_[place] = column;
    } else if (place < columns_.size()) {
      columns_by_place_.push_back(column);
    }
  }
  current_ = column;
  if (column == kNoColumn) {
    if (!undeclared_ || name < *undeclared_) undeclared_.emplace(name);
    return false;
  }
  const Column& read = columns_[column];
  if (read.store == Store::kVariant) {
    VariantSlot& slot = variants_[read.variant];
    slot.issue = slot.encoder.encode_read(lexer);
    return true;
  }
  read_[column].reset();
  return read.lex != nullptr && read.lex(lexer, read_[column]);
}

void ProducerRowWriter::member(std::string_view value) {
  if (current_ == kNoColumn) return;
  repeated_ = repeated_ || values_[current_].has_value();
  values_[current_] = value;
}

// The failure, unless the row's text is not JSON: a text the columns did
// not read whole is read again as the JSON reader reads it.
RowBatchFailure ProducerRowWriter::refusal(const RowCell& cell, RowBatchFailure failure) {
  if (read_whole_ || !cell.text) return failure;
  read_whole_ = true;
  try {
    check_json_text(*cell.text);
  } catch (const ReadError& refused) {
    return RowBatchFailure{row_not_json(cell.row, refused.what()), cell.row};
  }
  return failure;
}

// Reads the row's members into values_; `absent` when the row has no value.
std::optional<RowBatchFailure> ProducerRowWriter::read_members(const RowCell& cell, bool& absent) {
  const auto start = [&] {
    values_.assign(columns_.size(), std::nullopt);
    read_.assign(columns_.size(), std::nullopt);
    members_ = 0;
    undeclared_.reset();
    repeated_ = false;
  };
  start();
  read_whole_ = false;
  absent = !cell.text;
  if (absent) return std::nullopt;
  RowValue value = RowValue::kOther;
  try {
    value = read_json_row(*cell.text, *this, MemberValues::kSkipped);
  } catch (const ReadError&) {
    // The reader's own refusal, in its own words.
    start();
    read_whole_ = true;
    try {
      value = read_json_row(*cell.text, *this);
    } catch (const ReadError& refused) {
      return RowBatchFailure{row_not_json(cell.row, refused.what()), cell.row};
    }
  }
  // The first of a repeated member's values is read by no column.
  if (repeated_ && !read_whole_) {
    read_whole_ = true;
    try {
      check_json_text(*cell.text);
    } catch (const ReadError& refused) {
      return RowBatchFailure{row_not_json(cell.row, refused.what()), cell.row};
    }
  }
  if (value == RowValue::kNull) {
    absent = true;
    return std::nullopt;
  }
  if (value == RowValue::kOther) return not_an_object(cell.row, "");
  if (undeclared_) return undeclared_member_named(*undeclared_, "", cell.row);
  return std::nullopt;
}

// A text (or binary) array of one entry: its offsets and its bytes.
void ProducerRowWriter::write_text(std::string_view text, bool null, std::size_t offset_width) {
  if (offset_width == sizeof(std::int32_t) &&
      text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::runtime_error("the row's arrays could not take a value");
  }
  packed_.text_array(text, null, offset_width);
}

// A scalar column's array of one entry, a null without value; nulls hold
// zeros, as Arrow's appenders leave them.
void ProducerRowWriter::write_scalar(const Column& column, const std::optional<ScalarValue>& value) {
  if (column.store == Store::kText) {
    write_text(value ? std::get<std::string_view>(*value) : std::string_view(), !value, column.width);
    return;
  }
  packed_.array(value ? 0 : 1);
  if (value) {
    packed_.absent_buffer();
  } else {
    packed_.buffer(&kNullBitmap, 1);
  }
  if (!value) {
    if (column.store == Store::kBit) {
      packed_.buffer(&kNullBitmap, 1);
    } else {
      packed_.buffer(zeros_.data(), column.width);
    }
    return;
  }
  switch (column.store) {
    case Store::kBit: {
      const char bit = std::get<std::int64_t>(*value) != 0 ? 1 : 0;
      packed_.buffer(&bit, 1);
      return;
    }
    case Store::kSigned: {
      // Little-endian: the element is the integer's first `width` bytes.
      const std::int64_t integer = std::get<std::int64_t>(*value);
      packed_.buffer(&integer, column.width);
      return;
    }
    case Store::kUnsigned: {
      const std::uint64_t integer = std::get<std::uint64_t>(*value);
      packed_.buffer(&integer, column.width);
      return;
    }
    case Store::kFloat32: {
      const auto real = static_cast<float>(std::get<double>(*value));
      packed_.buffer(&real, sizeof real);
      return;
    }
    case Store::kFloat64: {
      const double real = std::get<double>(*value);
      packed_.buffer(&real, sizeof real);
      return;
    }
    case Store::kFixedBinary: {
      const std::string_view bytes = std::get<std::string_view>(*value);
      packed_.buffer(bytes.data(), bytes.size());
      return;
    }
    case Store::kText:
    case Store::kVariant: return;
  }
}

std::optional<RowBatchFailure> ProducerRowWriter::write_user_columns(std::uint64_t row, bool absent) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    const spec::table::ArrowField& field = *column.field;
    const std::optional<std::string_view> text = values_[i] ? present_text(*values_[i]) : std::nullopt;
    if (!field.nullable && !text) {
      if (absent) return RowBatchFailure{batch_assembly_failure(nulls_in_non_nullable_column(field.name)), row};
      return field_failure(row, field.name, "null/absent value on a non-nullable column");
    }
    if (column.store != Store::kVariant) {
      std::optional<ScalarValue> value;
      if (text) {
        value = read_[i] ? read_[i] : column.read(field.type, *text, scratch_);
        if (!value) return field_failure(row, field.name, kValueMismatch);
        if (column.store == Store::kText && column.width == sizeof(std::int32_t) &&
            std::get<std::string_view>(*value).size() >
                static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
          return field_failure(row, field.name, kOffsetsFull);
        }
      }
      write_scalar(column, value);
      continue;
    }
    if (!text) {
      packed_.array(1);
      packed_.buffer(&kNullBitmap, 1);
      write_text({}, true, sizeof(std::int32_t));
      write_text({}, true, sizeof(std::int32_t));
      continue;
    }
    const VariantSlot& slot = variants_[column.variant];
    if (slot.issue) {
      return RowBatchFailure{QueueError::contract_refused(build_variant_refusal(*slot.issue, field.name, row)), row};
    }
    packed_.array(0);
    packed_.absent_buffer();
    write_text(slot.encoder.metadata(), false, sizeof(std::int32_t));
    write_text(slot.encoder.value(), false, sizeof(std::int32_t));
  }
  return std::nullopt;
}

BuildResult<WrittenRow> ProducerRowWriter::write(const RowCell& cell, const std::optional<std::string>& card_uid,
                                                 const std::optional<std::string>& run_id) {
  bool absent = false;
  if (auto refused = read_members(cell, absent)) return refusal(cell, std::move(*refused));
  packed_.clear();
  // The batch's own struct array, which never holds a null.
  packed_.array(0);
  packed_.absent_buffer();
  if (auto refused = write_user_columns(cell.row, absent)) return refusal(cell, std::move(*refused));
  write_text(card_uid.value_or(std::string()), !card_uid, sizeof(std::int32_t));
  write_text(run_id.value_or(std::string()), !run_id, sizeof(std::int32_t));
  return WrittenRow{packed_.row(), one_row_estimate(packed_.column_bytes())};
}

}  // namespace velk::ingest
