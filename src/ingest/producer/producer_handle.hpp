#pragma once

// One table's producer as the write paths hold it, its creation, and the
// admission of the rows of one write.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ingest/batch/packed_row.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/producer/producer_channels.hpp"
#include "ingest/queue/byte_envelope.hpp"
#include "ingest/queue/correlation_context.hpp"
#include "ingest/queue/ingest_queue_config.hpp"
#include "ingest/staging/ingest_queue.hpp"
#include "ingest/staging/insert_batch_sink.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

// How long a message is retried after its first failed attempt before its
// rows are dropped with the failure of its last attempt.
inline constexpr std::chrono::milliseconds kDefaultRetryWindow = *kMessageRetryPolicy.retry_window;

class ProducerHandle {
 public:
  // `lone_row_limit`: the largest packed row that alone makes a message
  // of at most max_message_bytes (lone_row_packed_limit).
  ProducerHandle(std::vector<spec::table::ArrowField> fields, std::shared_ptr<const nanoarrow::UniqueSchema> schema,
                 std::shared_ptr<ProducerChannels> channels, std::shared_ptr<QueueCounters> counters,
                 std::shared_ptr<ByteEnvelope> envelope, std::uint64_t lone_row_limit);
  // The last handle gone closes the task's channels: the task then sends
  // what it holds and ends.
  ~ProducerHandle();
  ProducerHandle(const ProducerHandle&) = delete;
  ProducerHandle& operator=(const ProducerHandle&) = delete;

  // The producer schema: the user fields, then "card_uid" and "run_id".
  const std::vector<spec::table::ArrowField>& fields() const { return fields_; }
  // The user fields alone.
  const std::vector<spec::table::ArrowField>& user_fields() const { return user_fields_; }
  // The Arrow schema of the producer fields, shared with the task.
  const std::shared_ptr<const nanoarrow::UniqueSchema>& schema() const { return schema_; }
  ProducerChannels& channels() const { return *channels_; }
  const QueueCounters& counters() const { return *counters_; }
  ProducerLifecycle lifecycle() const { return channels_->lifecycle(); }

  // Admits the rows of one write, a batch of the producer fields: refused
  // as a whole with ClosedToAdmission once the producer is no longer open
  // (or its task has ended: the rows then count as dropped),
  // PayloadTooLarge when a row alone would make a message over
  // max_message_bytes or when what the rows and their context hold could
  // never fit the envelope's admission ceiling, Backpressure when it does
  // not fit now. The budget is charged with what the rows hold in memory
  // until sealed (held_bytes.hpp); `estimate`, their batch's size, only
  // decides how they are grouped into messages. Never waits; the rows are
  // queued, not yet durable.
  void admit(const RecordBatch& batch, std::optional<CorrelationContext> context) const;

  // The same admission of rows already packed in the producer schema, with
  // the estimate of their batch.
  // The rows are moved from once admitted.
  void admit_packed(std::span<PackedRow> rows, std::uint64_t estimate, std::optional<CorrelationContext> context) const;

 private:
  std::vector<spec::table::ArrowField> fields_;
  std::shared_ptr<const nanoarrow::UniqueSchema> schema_;
  std::vector<spec::table::ArrowField> user_fields_;
  std::shared_ptr<ProducerChannels> channels_;
  std::shared_ptr<QueueCounters> counters_;
  std::shared_ptr<ByteEnvelope> envelope_;
  std::uint64_t lone_row_limit_;
};

// Validates the configuration (QueueError::invalid_config), builds
// the producer of the table (its qualified name) and starts its task on the
// shared runtime.
std::shared_ptr<ProducerHandle> create_producer(std::string table,
                                                const std::vector<spec::table::ArrowField>& user_fields,
                                                const IngestQueueConfig& config, std::shared_ptr<ByteEnvelope> envelope,
                                                std::shared_ptr<InsertBatchSink> sink,
                                                std::chrono::milliseconds retry_window = kDefaultRetryWindow);

}  // namespace velk::ingest
