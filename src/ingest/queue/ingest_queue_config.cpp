#include "ingest/queue/ingest_queue_config.hpp"

#include <limits>
#include <string>

#include "ingest/queue/queue_error.hpp"

namespace velk::ingest {

void validate_queue_config(const IngestQueueConfig& config) {
  if (config.max_message_bytes == 0) throw QueueError::invalid_config("max_message_bytes", "must be positive");
  if (config.max_in_flight == 0) throw QueueError::invalid_config("max_in_flight", "must be positive");
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t twice = config.max_message_bytes > kMax / 2 ? kMax : config.max_message_bytes * 2;
  if (config.client_byte_limit_bytes < twice) {
    throw QueueError::invalid_config("client_byte_limit_bytes",
                                     std::to_string(config.client_byte_limit_bytes) + " is below " +
                                         std::to_string(twice) +
                                         ": one max_message_bytes of rows plus one of sealing headroom");
  }
}

}  // namespace velk::ingest
