#include "ingest/staging/ingest_queue.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "ingest/batch/record_batch_rows.hpp"
#include "ingest/staging/held_bytes.hpp"
#include "ingest/staging/ipc_stream_message.hpp"

namespace velk::ingest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kFnvPrime = 0x100000001B3ULL;
constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ULL;

// The rows' distinct contexts in order (same identity texts count as one),
// at most kMaxMessageContexts.
std::vector<std::shared_ptr<const CorrelationContext>> gather_contexts(const std::deque<StagedRow>& rows) {
  std::vector<std::shared_ptr<const CorrelationContext>> contexts;
  for (const StagedRow& row : rows) {
    if (contexts.size() == kMaxMessageContexts) break;
    if (!row.context) continue;
    const bool known = std::any_of(contexts.begin(), contexts.end(),
                                   [&](const auto& gathered) { return gathered->same_identity(*row.context); });
    if (!known) contexts.push_back(row.context);
  }
  return contexts;
}

}  // namespace

RetainedGuard::RetainedGuard(std::shared_ptr<ByteEnvelope> envelope) : envelope_(std::move(envelope)) {
  envelope_->retained.fetch_add(1, std::memory_order_acq_rel);
}

RetainedGuard::~RetainedGuard() { envelope_->retained.fetch_sub(1, std::memory_order_acq_rel); }

std::chrono::milliseconds retry_delay(const id::Uuid& batch_id, std::uint32_t attempts) {
  std::uint64_t hash = static_cast<std::uint64_t>(attempts) * kGoldenRatio;
  for (const std::uint8_t byte : batch_id.bytes()) hash = (hash ^ byte) * kFnvPrime;
  const auto draw = [hash](std::uint64_t bound) { return hash % (bound + 1); };
  return net::backoff_delay(kMessageRetryPolicy, net::attempts_with_retries(attempts), draw);
}

IngestQueue::IngestQueue(std::string table, std::shared_ptr<const nanoarrow::UniqueSchema> schema,
                         std::shared_ptr<ByteEnvelope> envelope, std::shared_ptr<QueueCounters> counters,
                         IngestQueueConfig config)
    : table_(std::move(table)),
      schema_(std::move(schema)),
      envelope_(std::move(envelope)),
      counters_(std::move(counters)),
      config_(config) {}

void IngestQueue::stage_row(StagedRow row) {
  const std::lock_guard lock(staging_mutex_);
  staged_bytes_ += row.estimate;
  staging_.push_back(std::move(row));
  counters_->staged_rows.fetch_add(1, std::memory_order_acq_rel);
}

void IngestQueue::restage_rows(std::vector<StagedRow> rows) {
  const std::lock_guard lock(staging_mutex_);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    staged_bytes_ += row->estimate;
    staging_.push_front(std::move(*row));
    counters_->staged_rows.fetch_add(1, std::memory_order_acq_rel);
  }
}

void IngestQueue::restage_groups(std::deque<Group> groups) {
  std::vector<StagedRow> rows;
  for (Group& group : groups) {
    for (StagedRow& row : group) rows.push_back(std::move(row));
  }
  restage_rows(std::move(rows));
}

void IngestQueue::seal_staged() {
  std::deque<StagedRow> taken;
  {
    const std::lock_guard lock(staging_mutex_);
    taken.swap(staging_);
    staged_bytes_ = 0;
    counters_->staged_rows.fetch_sub(taken.size(), std::memory_order_acq_rel);
  }

  // Groups close before a row would take their estimates past the ceiling;
  // each takes at least one row.
  std::deque<Group> work;
  std::uint64_t group_bytes = 0;
  for (StagedRow& row : taken) {
    const bool fits = !work.empty() && !work.back().empty() && group_bytes <= config_.max_message_bytes &&
                      row.estimate <= config_.max_message_bytes - group_bytes;
    if (!fits) {
      work.emplace_back();
      group_bytes = 0;
    }
    group_bytes += row.estimate;
    work.back().push_back(std::move(row));
  }

  while (!work.empty()) {
    Group group = std::move(work.front());
    work.pop_front();
    std::shared_ptr<ByteReservation> reservation;
    try {
      reservation = ByteReservation::take(envelope_, config_.max_message_bytes, envelope_->limit());
    } catch (const QueueError&) {
      work.push_front(std::move(group));
      restage_groups(std::move(work));
      throw;
    }
    auto refused = seal_group(group, std::move(reservation));
    if (!refused) continue;
    if (group.size() >= 2) {
      const auto first_half = static_cast<std::ptrdiff_t>(group.size() / 2);
      Group second(std::make_move_iterator(group.begin() + first_half), std::make_move_iterator(group.end()));
      group.erase(group.begin() + first_half, group.end());
      work.push_front(std::move(second));
      work.push_front(std::move(group));
      continue;
    }
    drop_failed_rows(1);
    group.clear();
    restage_groups(std::move(work));
    throw std::move(*refused);
  }
}

std::optional<QueueError> IngestQueue::seal_group(Group& group, std::shared_ptr<ByteReservation> reservation) {
  std::string payload;
  try {
    std::vector<const PackedRow*> rows;
    rows.reserve(group.size());
    for (const StagedRow& row : group) rows.push_back(&row.row);
    auto concatenated = concatenate_packed_rows(*schema_->get(), rows);
    if (auto* refused = std::get_if<std::string>(&concatenated)) {
      throw QueueError::schema_parse("staged rows do not concatenate: " + *refused);
    }
    payload = encode_ipc_stream_message(std::get<RecordBatch>(concatenated), config_.max_message_bytes);
  } catch (QueueError& refused) {
    return std::move(refused);
  }

  // The encoder grows its buffer by doubling: the message keeps only what
  // it holds.
  payload.shrink_to_fit();
  reservation->shrink_to(sealed_message_held_bytes(payload));
  const std::uint64_t rows = group.size();
  SealedMessage message{table_,
                        gather_contexts(group),
                        std::make_shared<const std::string>(std::move(payload)),
                        std::move(reservation),
                        id::Uuid::new_v7(),
                        rows};
  // Counted as sealed once its rows have given their charge back, so a
  // count of sealed messages never stands beside the rows they replaced.
  group.clear();
  message.reservation->guard_sealed();
  const std::lock_guard lock(outbox_mutex_);
  outbox_.push_back(std::move(message));
  return std::nullopt;
}

std::optional<MessageInFlight> IngestQueue::next_message_to_send(Clock::time_point now) {
  {
    const std::lock_guard lock(retained_mutex_);
    for (std::size_t i = 0; i < retained_.size(); ++i) {
      if (retained_[i].retry_at > now) continue;
      MessageInFlight due = std::move(retained_[i].entry);
      if (i + 1 != retained_.size()) retained_[i] = std::move(retained_.back());
      retained_.pop_back();
      return due;
    }
  }
  const std::lock_guard lock(outbox_mutex_);
  if (outbox_.empty()) return std::nullopt;
  MessageInFlight next{std::move(outbox_.front()), 0, nullptr};
  outbox_.pop_front();
  return next;
}

std::chrono::milliseconds IngestQueue::attempt_timeout() const {
  return std::chrono::milliseconds(std::max<std::uint64_t>(config_.flush_timeout_ms, 1));
}

SendResult IngestQueue::handle_send_outcome(MessageInFlight sent, SendOutcome outcome, FlushReport& report,
                                            Clock::time_point now) {
  if (auto* acked = std::get_if<send_outcome::Acked>(&outcome)) {
    report.batch_ids.push_back(acked->batch_id);
    report.rows += acked->rows;
    return SendResult{SendResult::Kind::Acknowledged, std::nullopt};
  }
  if (std::holds_alternative<send_outcome::TimedOut>(outcome)) {
    retain_for_retry(std::move(sent), now);
    return SendResult{SendResult::Kind::Retried, QueueError::flush_timeout()};
  }
  if (auto* retryable = std::get_if<send_outcome::Retryable>(&outcome)) {
    retain_for_retry(std::move(sent), now);
    return SendResult{SendResult::Kind::Retried, std::move(retryable->error)};
  }
  auto& terminal = std::get<send_outcome::Terminal>(outcome);
  const std::uint64_t rows = sent.message.rows;
  drop_failed_rows(rows, std::move(sent));
  return SendResult{SendResult::Kind::Dropped, std::move(terminal.error)};
}

void IngestQueue::retain_for_retry(MessageInFlight entry, Clock::time_point now) {
  if (!entry.retained_guard) entry.retained_guard = std::make_unique<RetainedGuard>(envelope_);
  const Clock::time_point retry_at = now + retry_delay(entry.message.batch_id, entry.attempts);
  if (entry.attempts != std::numeric_limits<std::uint32_t>::max()) ++entry.attempts;
  const std::lock_guard lock(retained_mutex_);
  retained_.push_back(RetainedMessage{std::move(entry), retry_at});
}

void IngestQueue::drop_failed_rows(std::uint64_t rows, std::optional<MessageInFlight> message) {
  counters_->dropped_rows.fetch_add(rows, std::memory_order_acq_rel);
  message.reset();
  envelope_->rows_dropped(rows);
}

std::uint64_t IngestQueue::staged_bytes() const {
  const std::lock_guard lock(staging_mutex_);
  return staged_bytes_;
}

std::size_t IngestQueue::staged_row_count() const {
  const std::lock_guard lock(staging_mutex_);
  return staging_.size();
}

std::size_t IngestQueue::outbox_size() const {
  const std::lock_guard lock(outbox_mutex_);
  return outbox_.size();
}

std::size_t IngestQueue::retained_size() const {
  const std::lock_guard lock(retained_mutex_);
  return retained_.size();
}

std::optional<Clock::time_point> IngestQueue::earliest_retry() const {
  const std::lock_guard lock(retained_mutex_);
  std::optional<Clock::time_point> earliest;
  for (const RetainedMessage& message : retained_) {
    if (!earliest || message.retry_at < *earliest) earliest = message.retry_at;
  }
  return earliest;
}

}  // namespace velk::ingest
