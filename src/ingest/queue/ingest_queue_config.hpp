#pragma once

// The settings of an ingest producer, given to the handle at connect and
// copied into each producer it creates.

#include <cstdint>

namespace velk::ingest {

struct IngestQueueConfig {
  // The handle-wide byte budget shared by every producer.
  std::uint64_t client_byte_limit_bytes = 268435456;
  // How long staged rows wait for more rows before they are sealed.
  std::uint64_t linger_ms = 5;
  // Send attempts of one producer running at once.
  std::uint64_t max_in_flight = 1;
  // The time-out of one send attempt; 0 is taken as 1.
  std::uint64_t flush_timeout_ms = 30000;
  // The ceiling of one sealed Arrow IPC stream, and the headroom kept free
  // for sealing.
  std::uint64_t max_message_bytes = 4194304;
};

// Throws QueueError::invalid_config for the first rule broken:
// max_message_bytes and max_in_flight positive, and the byte limit at least
// twice max_message_bytes (one message of rows and one of sealing headroom).
void validate_queue_config(const IngestQueueConfig& config);

}  // namespace velk::ingest
