#pragma once

// The correlation shared by the rows of one admission, and the counters of
// one producer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ingest/queue/byte_envelope.hpp"

namespace velk::ingest {

struct CorrelationContext {
  // The two identity texts decide whether two contexts are the same.
  std::string first_identity;
  std::string second_identity;
  std::string extra;
  std::uint8_t flag = 0;
  // Holds what the context holds in memory (context_held_bytes).
  std::shared_ptr<ByteReservation> reservation;

  bool same_identity(const CorrelationContext& other) const {
    return first_identity == other.first_identity && second_identity == other.second_identity;
  }
};

struct QueueCounters {
  std::atomic<std::uint64_t> accepted_rows{0};
  // Rows refused because the producer's task had ended, and rows of
  // messages that failed for good.
  std::atomic<std::uint64_t> dropped_rows{0};
  std::atomic<std::uint64_t> staged_rows{0};
};

}  // namespace velk::ingest
