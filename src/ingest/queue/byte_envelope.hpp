#pragma once

// The byte budget an ingest handle shares between all its producers, and
// the shares of it that rows, contexts and sealed messages hold.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "ingest/queue/ingest_queue_config.hpp"

namespace velk::ingest {

class ByteEnvelope {
 public:
  // The limit is the configuration's byte limit; the headroom, which
  // admissions may never use so that a seal can always reserve one message,
  // is the smaller of half the limit and max_message_bytes.
  explicit ByteEnvelope(const IngestQueueConfig& config);

  std::uint64_t limit() const { return limit_; }
  std::uint64_t headroom() const { return headroom_; }
  // What admissions may reserve up to: the limit less the headroom.
  std::uint64_t admission_ceiling() const { return limit_ - headroom_; }
  std::uint64_t reserved() const { return reserved_.load(std::memory_order_acquire); }

  // Adds `amount` to the reserved bytes unless that would pass `ceiling`
  // (or overflow): then throws QueueError::backpressure(). Lock-free;
  // concurrent reservations together never pass their ceiling.
  void reserve(std::uint64_t amount, std::uint64_t ceiling);
  void release(std::uint64_t amount);

  // Sealed messages alive (queued, in flight or waiting for a retry), and
  // those waiting for a retry.
  std::atomic<std::uint64_t> sealed{0};
  std::atomic<std::uint64_t> retained{0};

  // Installs the operation told of every drop of rows; only the first call
  // installs one, later ones are ignored.
  void set_dropped_rows_observer(std::function<void(std::uint64_t)> observer);
  // Tells the observer, if any, that `rows` rows were dropped.
  void rows_dropped(std::uint64_t rows) const;

 private:
  std::uint64_t limit_;
  std::uint64_t headroom_;
  std::atomic<std::uint64_t> reserved_{0};
  mutable std::mutex observer_mutex_;
  std::function<void(std::uint64_t)> observer_;
};

// A share of an envelope, held by everything that relies on it (the rows of
// one admission, a context, a sealed message) through a shared pointer and
// given back when the last holder lets go: the reserved bytes go down by
// its amount, and a sealed message's guard takes one off `sealed`.
class ByteReservation {
  // Lets take() alone build one, in the block of its shared counts.
  struct Taken {
    explicit Taken() = default;
  };

 public:
  // Reserves `amount` below `ceiling` (ByteEnvelope::reserve).
  static std::shared_ptr<ByteReservation> take(std::shared_ptr<ByteEnvelope> envelope, std::uint64_t amount,
                                               std::uint64_t ceiling);
  ByteReservation(Taken, std::shared_ptr<ByteEnvelope> envelope, std::uint64_t amount)
      : envelope_(std::move(envelope)), amount_(amount) {}
  ~ByteReservation();
  ByteReservation(const ByteReservation&) = delete;
  ByteReservation& operator=(const ByteReservation&) = delete;

  std::uint64_t amount() const { return amount_; }
  // Gives back what exceeds `smaller` (nothing when it is not smaller).
  void shrink_to(std::uint64_t smaller);
  // Counts one more sealed message alive until this share is given back.
  void guard_sealed();

 private:
  std::shared_ptr<ByteEnvelope> envelope_;
  std::uint64_t amount_;
  bool sealed_guard_ = false;
};

}  // namespace velk::ingest
