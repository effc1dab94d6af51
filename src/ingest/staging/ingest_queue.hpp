#pragma once

// The data side of one producer: admitted rows wait in staging, a seal
// encodes them into Arrow IPC messages of at most max_message_bytes in the
// outbox, and a message that failed in a way worth retrying waits in the
// retained set until its retry instant. Only the producer's task uses a
// queue; each of its three locks is taken alone and never across a wait.

#include <chrono>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ingest/queue/byte_envelope.hpp"
#include "ingest/queue/correlation_context.hpp"
#include "ingest/queue/ingest_queue_config.hpp"
#include "ingest/staging/sealed_message.hpp"
#include "net/retry_policy.hpp"

namespace velk::ingest {

// The batch ids acknowledged during a flush and their rows.
struct FlushReport {
  std::vector<id::Uuid> batch_ids;
  std::uint64_t rows = 0;
};

// What became of a message after one attempt; the error of a retried or
// dropped one.
struct SendResult {
  enum class Kind { Acknowledged, Retried, Dropped };
  Kind kind = Kind::Acknowledged;
  std::optional<QueueError> error;
};

// The retries of a message whose send timed out or failed retryably: as
// many as its retry window allows (10 minutes from the first failure unless
// the handle says otherwise), between half and all of min(10 ms × 2^failures,
// 1000 ms) apart.
inline constexpr net::RetryPolicy kMessageRetryPolicy{.max_attempts = std::numeric_limits<std::uint32_t>::max(),
                                                      .base_delay = std::chrono::milliseconds(10),
                                                      .max_delay = std::chrono::milliseconds(1'000),
                                                      .jitter = true,
                                                      .jitter_from_half = true,
                                                      .retry_window = std::chrono::minutes(10),
                                                      .retried_status = nullptr};

// The back-off before the next attempt of a message that failed `attempts`
// times before, as kMessageRetryPolicy spreads it, drawn by a hash of the
// batch id, so that one message at one attempt always waits as long.
std::chrono::milliseconds retry_delay(const id::Uuid& batch_id, std::uint32_t attempts);

class IngestQueue {
 public:
  IngestQueue(std::string table, std::shared_ptr<const nanoarrow::UniqueSchema> schema,
              std::shared_ptr<ByteEnvelope> envelope, std::shared_ptr<QueueCounters> counters,
              IngestQueueConfig config);

  // Appends the row to staging.
  void stage_row(StagedRow row);

  // Seals every staged row into messages on the outbox. Throws
  // QueueError: backpressure when the envelope has no room for one
  // more message (the unsealed rows are back in staging, in order);
  // payload_too_large or schema_parse for a row that alone cannot be
  // encoded (it is dropped and counted; the rows after it are back in
  // staging).
  void seal_staged();

  // Puts the rows back at the front of staging, in their order.
  void restage_rows(std::vector<StagedRow> rows);

  // The next message to send: a retained one whose retry instant has come,
  // before the front of the outbox; nothing when none is due.
  std::optional<MessageInFlight> next_message_to_send(std::chrono::steady_clock::time_point now);

  // The time-out of one attempt: flush_timeout_ms, 1 ms when it is 0.
  std::chrono::milliseconds attempt_timeout() const;

  // Applies an attempt's outcome: an acknowledgement is added to the report
  // and releases the message; a time-out or a retryable failure retains it;
  // a terminal failure drops its rows.
  SendResult handle_send_outcome(MessageInFlight sent, SendOutcome outcome, FlushReport& report,
                                 std::chrono::steady_clock::time_point now);

  // Keeps the message for another attempt after its back-off.
  void retain_for_retry(MessageInFlight entry, std::chrono::steady_clock::time_point now);

  // Counts `rows` dropped rows, tells the envelope's observer, and releases
  // the message, if any.
  void drop_failed_rows(std::uint64_t rows, std::optional<MessageInFlight> message = std::nullopt);

  std::uint64_t staged_bytes() const;
  std::size_t staged_row_count() const;
  std::size_t outbox_size() const;
  std::size_t retained_size() const;
  std::optional<std::chrono::steady_clock::time_point> earliest_retry() const;

 private:
  // Rows of one message, in order.
  using Group = std::deque<StagedRow>;

  // Seals one group into a message on the outbox under the reservation of
  // one max_message_bytes, or gives the error of the encoding (the
  // reservation then given back).
  std::optional<QueueError> seal_group(Group& group, std::shared_ptr<ByteReservation> reservation);
  void restage_groups(std::deque<Group> groups);

  std::string table_;
  std::shared_ptr<const nanoarrow::UniqueSchema> schema_;
  std::shared_ptr<ByteEnvelope> envelope_;
  std::shared_ptr<QueueCounters> counters_;
  IngestQueueConfig config_;

  mutable std::mutex staging_mutex_;
  std::deque<StagedRow> staging_;
  std::uint64_t staged_bytes_ = 0;

  mutable std::mutex outbox_mutex_;
  std::deque<SealedMessage> outbox_;

  mutable std::mutex retained_mutex_;
  std::vector<RetainedMessage> retained_;
};

}  // namespace velk::ingest
