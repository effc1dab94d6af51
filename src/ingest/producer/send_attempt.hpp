#pragma once

// One send attempt of a sealed message, bounded by the attempt's time-out.

#include <chrono>
#include <memory>

#include "base/runtime/task.hpp"
#include "ingest/staging/insert_batch_sink.hpp"
#include "ingest/staging/sealed_message.hpp"

namespace velk::ingest {

// The message handed back with what became of its attempt.
struct FinishedSend {
  MessageInFlight sent;
  SendOutcome outcome;
};

// Asks the sink to send the message and waits for whichever ends first: the
// exchange (its outcome) or the time-out (TimedOut; the exchange is then
// cancelled). A catalogue failure thrown by the sink counts as a retryable
// failure of the attempt.
runtime::Task<FinishedSend> send_with_timeout(MessageInFlight attempt, std::shared_ptr<InsertBatchSink> sink,
                                              std::chrono::milliseconds timeout);

}  // namespace velk::ingest
