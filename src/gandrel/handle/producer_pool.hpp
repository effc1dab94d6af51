#pragma once

// The write side of a gandrel handle: one producer per table under the
// handle's key prefix, the handle-wide budget and sink they share, the
// closed flag and the direct sends in flight, and the write paths.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/task.hpp"
#include "gandrel/handle/pool_key.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/producer/ingest_handle.hpp"

namespace velk::gandrel {

struct ProducerPool {
  ProducerPool(PoolKeyPrefix prefix, std::shared_ptr<ingest::InsertBatchSink> sink,
               const ingest::IngestQueueConfig& config,
               std::chrono::milliseconds retry_window = ingest::kDefaultRetryWindow)
      : key_prefix(std::move(prefix)),
        ingest(std::make_shared<ingest::IngestHandle>(config, std::move(sink), retry_window)) {}

  const PoolKeyPrefix key_prefix;
  // Producers, closed flag, direct sends, budget, sink and settings; shared
  // with the producer and drain tasks.
  const std::shared_ptr<ingest::IngestHandle> ingest;
  // Rows the fire-and-drop record path could not enqueue; counted by its
  // caller, read by the handle's `dropped`.
  std::atomic<std::uint64_t> dropped{0};
};

std::shared_ptr<ProducerPool> new_producer_pool(PoolKeyPrefix prefix, std::shared_ptr<ingest::InsertBatchSink> sink,
                                                const ingest::IngestQueueConfig& config);

// The number of producers in the pool.
std::size_t producer_count(const ProducerPool& pool);

// Writes JSON rows to the table (namespace "." name) through its producer,
// creating the producer on the first write with `user_fields` (a later
// write's fields are not used). Each row must be one JSON value (the
// literal null is a row without value); the rows become one batch with
// "card_uid" and "run_id" on every row, admitted with the calling thread's
// trace context. Throws ingest::QueueError: ClosedToAdmission once the pool
// is closed, SchemaParse "row {i} is not valid JSON: {reason}" or "record
// batch assembly failed: {reason}", the batch builder's refusal, and the
// admission's refusals. Never waits for the network.
void ingest_producer_for_table(ProducerPool& pool, const std::string& table,
                               const std::vector<spec::table::ArrowField>& user_fields,
                               const std::vector<std::string>& rows, const std::optional<std::string>& card_uid,
                               const std::optional<std::string>& run_id);

// ingest_producer_for_table of one row, read where it is.
void ingest_row_for_table(ProducerPool& pool, const std::string& table,
                          const std::vector<spec::table::ArrowField>& user_fields, std::string_view row,
                          const std::optional<std::string>& card_uid, const std::optional<std::string>& run_id);

// The best-effort write of one row: ingest_row_for_table. Any failure of
// it (a saturated or closed queue, a row the producer's columns cannot
// hold) is dropped and counted in `dropped`; nothing is thrown.
void record_row_best_effort(ProducerPool& pool, const std::string& table,
                            const std::vector<spec::table::ArrowField>& user_fields, std::string row,
                            const std::optional<std::string>& card_uid, const std::optional<std::string>& run_id);

// Sends one record batch to the table (the text as given) without a
// producer: encoded once under max_message_bytes, its bytes reserved in
// the budget, then at most three sends of the same message, 10 ms and
// 20 ms apart, each bounded by the attempt time-out; a shutdown waits for
// it. Throws ingest::QueueError: ClosedToAdmission, PayloadTooLarge,
// SchemaParse, Backpressure, or the failure of the last send.
runtime::Task<void> write_batch(std::shared_ptr<ProducerPool> pool, std::string table, ingest::RecordBatch batch);

// Flush (close false) or shutdown (close true) of every producer, run as
// one drain task on the blocking pool. Throws the first ingest::QueueError;
// a drain task that failed otherwise is the internal fault "gandrel drain
// task joins".
runtime::Task<void> drain_pool(std::shared_ptr<ProducerPool> pool, bool close);

}  // namespace velk::gandrel
