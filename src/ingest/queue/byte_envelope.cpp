#include "ingest/queue/byte_envelope.hpp"

#include <algorithm>
#include <utility>

#include "ingest/queue/queue_error.hpp"

namespace velk::ingest {

ByteEnvelope::ByteEnvelope(const IngestQueueConfig& config)
    : limit_(config.client_byte_limit_bytes),
      headroom_(std::min(config.client_byte_limit_bytes / 2, config.max_message_bytes)) {}

void ByteEnvelope::reserve(std::uint64_t amount, std::uint64_t ceiling) {
  std::uint64_t current = reserved_.load(std::memory_order_acquire);
  for (;;) {
    if (amount > ceiling || current > ceiling - amount) throw QueueError::backpressure();
    if (reserved_.compare_exchange_weak(current, current + amount, std::memory_order_acq_rel)) return;
  }
}

void ByteEnvelope::release(std::uint64_t amount) { reserved_.fetch_sub(amount, std::memory_order_acq_rel); }

void ByteEnvelope::set_dropped_rows_observer(std::function<void(std::uint64_t)> observer) {
  const std::lock_guard lock(observer_mutex_);
  if (!observer_) observer_ = std::move(observer);
}

void ByteEnvelope::rows_dropped(std::uint64_t rows) const {
  std::function<void(std::uint64_t)> observer;
  {
    const std::lock_guard lock(observer_mutex_);
    observer = observer_;
  }
  if (observer) observer(rows);
}

std::shared_ptr<ByteReservation> ByteReservation::take(std::shared_ptr<ByteEnvelope> envelope, std::uint64_t amount,
                                                       std::uint64_t ceiling) {
  envelope->reserve(amount, ceiling);
  return std::make_shared<ByteReservation>(Taken{}, std::move(envelope), amount);
}

ByteReservation::~ByteReservation() {
  envelope_->release(amount_);
  if (sealed_guard_) envelope_->sealed.fetch_sub(1, std::memory_order_acq_rel);
}

void ByteReservation::shrink_to(std::uint64_t smaller) {
  if (smaller >= amount_) return;
  envelope_->release(amount_ - smaller);
  amount_ = smaller;
}

void ByteReservation::guard_sealed() {
  if (sealed_guard_) return;
  envelope_->sealed.fetch_add(1, std::memory_order_acq_rel);
  sealed_guard_ = true;
}

}  // namespace velk::ingest
