#pragma once

// What the ingest queue holds: staged rows, sealed messages, messages that
// wait for a retry, and the outcome of one send attempt.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "ingest/batch/packed_row.hpp"
#include "ingest/queue/byte_envelope.hpp"
#include "ingest/queue/correlation_context.hpp"
#include "ingest/queue/queue_error.hpp"

namespace velk::ingest {

// One row of an admission: a batch of one row in the producer schema,
// packed.
struct StagedRow {
  PackedRow row;
  // Shared by every row of the admission; given back with the last of them.
  std::shared_ptr<ByteReservation> reservation;
  std::uint64_t estimate = 0;
  std::shared_ptr<const CorrelationContext> context;
};

// One Arrow IPC stream ready to send.
struct SealedMessage {
  std::string table;
  // The distinct contexts of its rows, at most kMaxMessageContexts.
  std::vector<std::shared_ptr<const CorrelationContext>> contexts;
  // Shared, never copied, between attempts.
  std::shared_ptr<const std::string> payload;
  // The payload's length, counted as one sealed message until released.
  std::shared_ptr<ByteReservation> reservation;
  id::Uuid batch_id;
  std::uint64_t rows = 0;
};

inline constexpr std::size_t kMaxMessageContexts = 32;

// Counts one message in the envelope's retained count while it exists.
class RetainedGuard {
 public:
  explicit RetainedGuard(std::shared_ptr<ByteEnvelope> envelope);
  ~RetainedGuard();
  RetainedGuard(const RetainedGuard&) = delete;
  RetainedGuard& operator=(const RetainedGuard&) = delete;

 private:
  std::shared_ptr<ByteEnvelope> envelope_;
};

// A message on its way through attempts: a message from the retained set
// keeps its attempt count and guard.
struct MessageInFlight {
  SealedMessage message;
  std::uint32_t attempts = 0;
  std::unique_ptr<RetainedGuard> retained_guard;
};

struct RetainedMessage {
  MessageInFlight entry;  // attempts: the failed attempts so far
  std::chrono::steady_clock::time_point retry_at;
};

namespace send_outcome {
struct Acked {
  id::Uuid batch_id;
  std::uint64_t rows = 0;
};
struct TimedOut {};
struct Retryable {
  QueueError error;
};
struct Terminal {
  QueueError error;
};
}  // namespace send_outcome

using SendOutcome =
    std::variant<send_outcome::Acked, send_outcome::TimedOut, send_outcome::Retryable, send_outcome::Terminal>;

}  // namespace velk::ingest
