#pragma once

// The retries of one InsertBatch send, and how long the send may take in
// all before its batch must be acknowledged.

#include <chrono>
#include <cstdint>

namespace velk::gandrel {

// The backoff delay after the failed attempt of retry index `index`: 100 ms,
// 1000 ms, then 5000 ms (client::grpc_retry_policy).
std::chrono::milliseconds backoff_delay(std::uint32_t index);

// The sum of the first `max_retries` backoff delays, plus the attempt
// time-out times max_retries + 2, plus twice the client's own time-out
// (a token request's); each sum and product saturating at the largest
// duration.
std::chrono::nanoseconds ack_budget(std::chrono::nanoseconds attempt_timeout, std::uint32_t max_retries,
                                    std::chrono::nanoseconds client_timeout);

}  // namespace velk::gandrel
