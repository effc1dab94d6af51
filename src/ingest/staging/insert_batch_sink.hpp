#pragma once

// The sender of sealed messages, shared by every producer of an ingest
// handle. One call is one InsertBatch exchange for one message: the queue
// keeps the message, the sink only reads it.

#include "base/runtime/task.hpp"
#include "ingest/staging/sealed_message.hpp"

namespace velk::ingest {

class InsertBatchSink {
 public:
  virtual ~InsertBatchSink() = default;

  // Completes with Acked (the message's batch id and rows), Retryable (also
  // when the sink's own attempt budget ends) or Terminal. TimedOut is the
  // queue's own outcome and never comes from a sink.
  virtual runtime::Task<SendOutcome> send(const SealedMessage& message) = 0;
};

}  // namespace velk::ingest
