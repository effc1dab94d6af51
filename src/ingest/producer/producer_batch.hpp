#pragma once

// The batch a producer takes: the table's user columns followed by the two
// producer columns, and what a batch is reckoned to weigh in the budget.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ingest/batch/arrow_column.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/queue/queue_error.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

// The user fields in order, then the nullable text columns "card_uid" and
// "run_id".
std::vector<spec::table::ArrowField> producer_fields(const std::vector<spec::table::ArrowField>& user_fields);

// The Arrow schema of batches of the producer fields. Throws the column
// builder's QueueError for a field of a type no batch can hold.
std::shared_ptr<const nanoarrow::UniqueSchema> producer_schema(const std::vector<spec::table::ArrowField>& fields);

// The largest packed row (PackedRow::byte_size) of the producer fields
// that makes, alone, a message of at most `max_message_bytes`: the message
// of an empty batch less its packed form, a row's message having the same
// schema, headers and padded buffers around its packed buffers. Throws as
// producer_schema.
std::uint64_t lone_row_packed_limit(const std::vector<spec::table::ArrowField>& fields,
                                    std::uint64_t max_message_bytes);

// The user columns of `rows` rows followed by "card_uid" and "run_id", each
// holding the given text on every row or null on every row; the Arrow
// error text when they do not make one batch of the producer fields.
std::variant<RecordBatch, std::string> assemble_producer_batch(std::vector<ArrowColumn> user_columns,
                                                               const std::vector<spec::table::ArrowField>& fields,
                                                               std::int64_t rows,
                                                               const std::optional<std::string>& card_uid,
                                                               const std::optional<std::string>& run_id);

// SchemaParse "record batch assembly failed: " and the Arrow text.
QueueError batch_assembly_failure(const std::string& arrow_text);

// The bytes of the batch's column buffers, children included, plus 64 a
// row; saturating.
std::uint64_t batch_size_estimate(const RecordBatch& batch);

// The same of the batch a view reads.
std::uint64_t view_size_estimate(const ArrowArrayView& view);

// The same of a batch of one row whose column buffers hold `column_bytes`.
std::uint64_t one_row_estimate(std::uint64_t column_bytes);

}  // namespace velk::ingest
