#include "gandrel/handle/producer_pool.hpp"

#include <asio/error.hpp>
#include <asio/system_error.hpp>
#include <utility>

#include "base/failure/failure.hpp"
#include "base/failure/read_error.hpp"
#include "base/runtime/blocking_call.hpp"
#include "gandrel/handle/ambient_correlation.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_members.hpp"
#include "ingest/producer/drain_task.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/producer/producer_row_writer.hpp"
#include "ingest/producer/send_attempt.hpp"
#include "ingest/staging/held_bytes.hpp"
#include "ingest/staging/ipc_stream_message.hpp"
#include "net/retry_policy.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

// Three sends of one direct write, 10 ms then 20 ms apart (the pause
// doubling up to 1000 ms); the sink's outcome says whether a send retries.
constexpr net::RetryPolicy kDirectSendPolicy{.max_attempts = 3,
                                             .base_delay = std::chrono::milliseconds(10),
                                             .max_delay = std::chrono::milliseconds(1'000),
                                             .jitter = false,
                                             .retried_status = nullptr};

std::shared_ptr<ingest::ProducerHandle> pooled_producer(ProducerPool& pool, const std::string& table,
                                                        const std::vector<spec::table::ArrowField>& user_fields) {
  ingest::IngestHandle& handle = *pool.ingest;
  const std::lock_guard lock(handle.producers_mutex);
  if (handle.closed) throw ingest::QueueError::closed_to_admission();
  const ingest::ProducerKeyView key{pool.key_prefix.endpoint, pool.key_prefix.credential_fingerprint, table};
  if (auto found = handle.producers.find(key); found != handle.producers.end()) return found->second;
  auto producer =
      ingest::create_producer(table, user_fields, handle.config, handle.envelope, handle.sink, handle.retry_window);
  handle.producers.emplace(ingest::ProducerKey{pool.key_prefix.endpoint, pool.key_prefix.credential_fingerprint, table},
                           producer);
  return producer;
}

// The cell of row `i` of a write, checked as JSON (none for the value null).
ingest::RowCell row_cell(std::size_t i, std::string_view row) {
  bool has_value = false;
  try {
    has_value = ingest::check_json_text(row);
  } catch (const ReadError& refused) {
    throw ingest::row_not_json(i, refused.what());
  }
  ingest::RowCell cell{i, std::nullopt, false};
  if (has_value) cell.text = row;
  return cell;
}

// Producers whose rows this thread converted lately, by their schema (held,
// so that its address names one producer), with the row writer of each, or
// none for a table the writer does not take.
struct ThreadRowWriter {
  std::shared_ptr<const nanoarrow::UniqueSchema> schema;
  std::unique_ptr<ingest::ProducerRowWriter> writer;
};
constexpr std::size_t kThreadRowWriters = 8;

// This thread's row writer for the producer's rows; nothing when its table
// is not one the writer takes.
ingest::ProducerRowWriter* thread_row_writer(const ingest::ProducerHandle& producer) {
  thread_local std::vector<ThreadRowWriter> writers;
  for (const ThreadRowWriter& known : writers) {
    if (known.schema == producer.schema()) return known.writer.get();
  }
  if (writers.size() == kThreadRowWriters) writers.erase(writers.begin());
  writers.push_back(ThreadRowWriter{
      producer.schema(), ingest::ProducerRowWriter::for_fields(producer.fields(), *producer.schema()->get())});
  return writers.back().writer.get();
}

// Counts one direct send in flight until it ends, whatever its outcome.
class DirectSend {
 public:
  // Under the producers lock: refused once the pool is closed.
  explicit DirectSend(std::shared_ptr<ingest::IngestHandle> handle) : handle_(std::move(handle)) {
    const std::lock_guard pool_lock(handle_->producers_mutex);
    if (handle_->closed) throw ingest::QueueError::closed_to_admission();
    const std::lock_guard lock(handle_->direct_sends_mutex);
    ++handle_->direct_sends;
  }
  ~DirectSend() {
    {
      const std::lock_guard lock(handle_->direct_sends_mutex);
      --handle_->direct_sends;
    }
    handle_->direct_sends_done.notify_all();
  }
  DirectSend(const DirectSend&) = delete;
  DirectSend& operator=(const DirectSend&) = delete;

 private:
  std::shared_ptr<ingest::IngestHandle> handle_;
};

// The rows' cells built into one batch by the row batch builder and
// admitted.
void admit_built_rows(const ingest::ProducerHandle& producer, const std::vector<ingest::RowCell>& cells,
                      const std::optional<std::string>& card_uid, const std::optional<std::string>& run_id,
                      std::optional<ingest::CorrelationContext> correlation) {
  auto built = ingest::build_struct_columns(producer.user_fields(), "", cells);
  if (auto* refused = std::get_if<ingest::RowBatchFailure>(&built)) throw std::move(refused->error);
  auto batch =
      ingest::assemble_producer_batch(std::move(std::get<ingest::StructColumns>(built).columns), producer.fields(),
                                      static_cast<std::int64_t>(cells.size()), card_uid, run_id);
  if (auto* refused = std::get_if<std::string>(&batch)) throw ingest::batch_assembly_failure(*refused);
  producer.admit(std::get<ingest::RecordBatch>(batch), std::move(correlation));
}

}  // namespace

std::shared_ptr<ProducerPool> new_producer_pool(PoolKeyPrefix prefix, std::shared_ptr<ingest::InsertBatchSink> sink,
                                                const ingest::IngestQueueConfig& config) {
  return std::make_shared<ProducerPool>(std::move(prefix), std::move(sink), config);
}

std::size_t producer_count(const ProducerPool& pool) {
  const std::lock_guard lock(pool.ingest->producers_mutex);
  return pool.ingest->producers.size();
}

void ingest_row_for_table(ProducerPool& pool, const std::string& table,
                          const std::vector<spec::table::ArrowField>& user_fields, std::string_view row,
                          const std::optional<std::string>& card_uid, const std::optional<std::string>& run_id) {
  const std::shared_ptr<ingest::ProducerHandle> producer = pooled_producer(pool, table, user_fields);
  std::optional<ingest::CorrelationContext> correlation = enqueue_correlation(table);
  ingest::ProducerRowWriter* writer = thread_row_writer(*producer);
  if (writer == nullptr) {
    admit_built_rows(*producer, {row_cell(0, row)}, card_uid, run_id, std::move(correlation));
    return;
  }
  // The writer reads the row's text itself.
  auto written = writer->write(ingest::RowCell{0, row, false}, card_uid, run_id);
  if (auto* refused = std::get_if<ingest::RowBatchFailure>(&written)) throw std::move(refused->error);
  auto& written_row = std::get<ingest::WrittenRow>(written);
  producer->admit_packed({&written_row.row, 1}, written_row.estimate, std::move(correlation));
}

void ingest_producer_for_table(ProducerPool& pool, const std::string& table,
                               const std::vector<spec::table::ArrowField>& user_fields,
                               const std::vector<std::string>& rows, const std::optional<std::string>& card_uid,
                               const std::optional<std::string>& run_id) {
  if (rows.size() == 1) {
    ingest_row_for_table(pool, table, user_fields, rows.front(), card_uid, run_id);
    return;
  }
  const std::shared_ptr<ingest::ProducerHandle> producer = pooled_producer(pool, table, user_fields);
  std::optional<ingest::CorrelationContext> correlation = enqueue_correlation(table);
  std::vector<ingest::RowCell> cells;
  cells.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) cells.push_back(row_cell(i, rows[i]));
  admit_built_rows(*producer, cells, card_uid, run_id, std::move(correlation));
}

void record_row_best_effort(ProducerPool& pool, const std::string& table,
                            const std::vector<spec::table::ArrowField>& user_fields, std::string row,
                            const std::optional<std::string>& card_uid, const std::optional<std::string>& run_id) {
  try {
    ingest_row_for_table(pool, table, user_fields, row, card_uid, run_id);
  } catch (const Failure&) {
    pool.dropped.fetch_add(1, std::memory_order_acq_rel);
  }
}

runtime::Task<void> write_batch(std::shared_ptr<ProducerPool> pool, std::string table, ingest::RecordBatch batch) {
  const std::shared_ptr<ingest::IngestHandle> handle = pool->ingest;
  const DirectSend in_flight(handle);
  std::string payload = ingest::encode_ipc_stream_message(batch, handle->config.max_message_bytes);
  payload.shrink_to_fit();
  auto reservation = ingest::ByteReservation::take(handle->envelope, ingest::sealed_message_held_bytes(payload),
                                                   handle->envelope->admission_ceiling());
  const auto rows = static_cast<std::uint64_t>(batch.rows());
  ingest::MessageInFlight attempt{ingest::SealedMessage{std::move(table),
                                                        {},
                                                        std::make_shared<const std::string>(std::move(payload)),
                                                        std::move(reservation),
                                                        id::Uuid::new_v7(),
                                                        rows},
                                  0, nullptr};
  const auto timeout = std::chrono::milliseconds(std::max<std::uint64_t>(handle->config.flush_timeout_ms, 1));
  for (std::uint32_t retries = 0;; ++retries) {
    auto sending = ingest::send_with_timeout(std::move(attempt), handle->sink, timeout);
    ingest::FinishedSend finished = co_await std::move(sending);
    attempt = std::move(finished.sent);
    if (std::holds_alternative<ingest::send_outcome::Acked>(finished.outcome)) co_return;
    if (auto* terminal = std::get_if<ingest::send_outcome::Terminal>(&finished.outcome)) throw terminal->error;
    auto* retryable = std::get_if<ingest::send_outcome::Retryable>(&finished.outcome);
    if (!kDirectSendPolicy.allows_retry(retries)) {
      throw retryable != nullptr ? retryable->error : ingest::QueueError::flush_timeout();
    }
    auto pausing = runtime::sleep_for(net::backoff_delay(kDirectSendPolicy, retries + 1));
    co_await std::move(pausing);
  }
}

runtime::Task<void> drain_pool(std::shared_ptr<ProducerPool> pool, bool close) {
  std::optional<ingest::QueueError> failure;
  bool joined = true;
  try {
    auto draining =
        runtime::blocking_call([handle = pool->ingest, close] { return ingest::drain_ingest_handle(handle, close); });
    failure = co_await std::move(draining);
  } catch (const asio::system_error& stopped) {
    // The waiting caller went away; the drain runs on to its end.
    if (stopped.code() == asio::error::operation_aborted) throw;
    joined = false;
  } catch (...) {
    joined = false;
  }
  if (!joined) throw spec::VelkError(spec::VelkErrorKind::Internal, "gandrel drain task joins");
  if (failure) throw std::move(*failure);
}

}  // namespace velk::gandrel
