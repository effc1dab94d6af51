#include "ingest/producer/producer_handle.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/runtime/shared_runtime.hpp"
#include "ingest/batch/record_batch_rows.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/producer/producer_task.hpp"
#include "ingest/staging/held_bytes.hpp"

namespace velk::ingest {
namespace {

// Sets the view, initialised from the batch's schema, to the batch's array.
void read_through(nanoarrow::UniqueArrayView& view, const RecordBatch& batch) {
  ArrowError error{};
  if (ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) != NANOARROW_OK) {
    throw std::runtime_error(std::string("record batch does not read: ") + error.message);
  }
}

}  // namespace

ProducerHandle::ProducerHandle(std::vector<spec::table::ArrowField> fields,
                               std::shared_ptr<const nanoarrow::UniqueSchema> schema,
                               std::shared_ptr<ProducerChannels> channels, std::shared_ptr<QueueCounters> counters,
                               std::shared_ptr<ByteEnvelope> envelope, std::uint64_t lone_row_limit)
    : fields_(std::move(fields)),
      schema_(std::move(schema)),
      user_fields_(fields_.begin(), fields_.end() - 2),
      channels_(std::move(channels)),
      counters_(std::move(counters)),
      envelope_(std::move(envelope)),
      lone_row_limit_(lone_row_limit) {}

ProducerHandle::~ProducerHandle() { channels_->senders_gone(); }

void ProducerHandle::admit(const RecordBatch& batch, std::optional<CorrelationContext> context) const {
  nanoarrow::UniqueArrayView view;
  read_through(view, batch);
  const std::uint64_t estimate = view_size_estimate(*view.get());
  std::vector<PackedRow> rows;
  if (batch.rows() == 1) {
    rows.push_back(PackedRow::pack(*view.get()));
  } else {
    rows = pack_rows(*batch.schema.get(), *view.get());
  }
  admit_packed(rows, estimate, std::move(context));
}

void ProducerHandle::admit_packed(std::span<PackedRow> packed, std::uint64_t estimate,
                                  std::optional<CorrelationContext> context) const {
  const std::uint64_t rows = packed.size();
  if (channels_->lifecycle() != ProducerLifecycle::Open) throw QueueError::closed_to_admission();
  // Besides its rows, an admission holds the reservation they share.
  std::uint64_t held = shared_reservation_held_bytes();
  for (const PackedRow& row : packed) {
    if (row.byte_size() > lone_row_limit_) throw QueueError::payload_too_large();
    held += staged_row_held_bytes(row);
  }
  const std::uint64_t context_size = context ? context_held_bytes(*context) : 0;
  const std::uint64_t ceiling = envelope_->admission_ceiling();
  if (ceiling < held || ceiling - held < context_size) throw QueueError::payload_too_large();

  auto reservation = ByteReservation::take(envelope_, held, ceiling);
  std::shared_ptr<const CorrelationContext> shared_context;
  if (context) {
    context->reservation = ByteReservation::take(envelope_, context_size, ceiling);
    shared_context = std::make_shared<const CorrelationContext>(std::move(*context));
  }

  const std::uint64_t per_row = estimate / std::max<std::uint64_t>(rows, 1);
  channels_->in_channel.fetch_add(rows, std::memory_order_acq_rel);
  if (!channels_->send_rows(packed, reservation, per_row, shared_context)) {
    channels_->in_channel.fetch_sub(rows, std::memory_order_acq_rel);
    counters_->dropped_rows.fetch_add(rows, std::memory_order_acq_rel);
    throw QueueError::closed_to_admission();
  }
  counters_->accepted_rows.fetch_add(rows, std::memory_order_acq_rel);
}

std::shared_ptr<ProducerHandle> create_producer(std::string table,
                                                const std::vector<spec::table::ArrowField>& user_fields,
                                                const IngestQueueConfig& config, std::shared_ptr<ByteEnvelope> envelope,
                                                std::shared_ptr<InsertBatchSink> sink,
                                                std::chrono::milliseconds retry_window) {
  validate_queue_config(config);
  std::vector<spec::table::ArrowField> fields = producer_fields(user_fields);
  auto schema = producer_schema(fields);
  const std::uint64_t lone_row_limit = lone_row_packed_limit(fields, config.max_message_bytes);
  auto counters = std::make_shared<QueueCounters>();
  runtime::Runtime& runtime = runtime::shared_runtime();
  auto channels =
      std::make_shared<ProducerChannels>(runtime.context_for_new_task().get_executor(), config.max_message_bytes);
  auto task = std::make_shared<ProducerTask>(std::move(table), schema, envelope, counters, config, channels,
                                             std::move(sink), retry_window);
  runtime::spawn(runtime, ProducerTask::run(std::move(task))).detach();
  return std::make_shared<ProducerHandle>(std::move(fields), std::move(schema), std::move(channels),
                                          std::move(counters), std::move(envelope), lone_row_limit);
}

}  // namespace velk::ingest
