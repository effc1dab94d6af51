#pragma once

// The background task of one producer: the only user of its queue. It
// stages admitted rows, seals them when enough have gathered or they have
// waited long enough, keeps up to max_in_flight send attempts running,
// retries after the back-off, and answers Flush and Shutdown after a pass
// that pushed everything it held through to acknowledgement.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "ingest/producer/producer_channels.hpp"
#include "ingest/producer/send_attempt.hpp"
#include "ingest/staging/ingest_queue.hpp"
#include "ingest/staging/insert_batch_sink.hpp"

namespace velk::ingest {

class ProducerTask {
 public:
  ProducerTask(std::string table, std::shared_ptr<const nanoarrow::UniqueSchema> schema,
               std::shared_ptr<ByteEnvelope> envelope, std::shared_ptr<QueueCounters> counters,
               const IngestQueueConfig& config, std::shared_ptr<ProducerChannels> channels,
               std::shared_ptr<InsertBatchSink> sink, std::chrono::milliseconds retry_window);
  ProducerTask(const ProducerTask&) = delete;
  ProducerTask& operator=(const ProducerTask&) = delete;

  // The task body: ends after a successful Shutdown, or after the final
  // drain once a channel has closed; the channels are then closed for good.
  static runtime::Task<void> run(std::shared_ptr<ProducerTask> task);

 private:
  using Clock = std::chrono::steady_clock;
  enum class FlushMode {
    // Only the items queued when the pass began.
    QueuedOnly,
    // Items until the item channel reports closed.
    UntilClosed,
  };
  struct PassResult {
    std::optional<QueueError> error;
    FlushReport report;
  };

  // The main loop; returns when the task is to end.
  runtime::Task<void> serve(std::shared_ptr<ProducerTask> self);
  // Processes one command; true when the task is to end.
  runtime::Task<bool> process(std::shared_ptr<ProducerTask> self, ProducerCommand command);
  runtime::Task<PassResult> flush_producer(std::shared_ptr<ProducerTask> self, FlushMode mode);
  runtime::Task<void> drain_until_empty(std::shared_ptr<ProducerTask> self);

  // Rows taken from the channel, staged in their order.
  // Takes every row waiting in the channel into staging; false when none
  // waited.
  bool stage_waiting_rows();
  void seal_if_due_and_dispatch(const std::shared_ptr<ProducerTask>& self);
  void dispatch(const std::shared_ptr<ProducerTask>& self, Clock::time_point now);
  void start_send(const std::shared_ptr<ProducerTask>& self, MessageInFlight attempt);
  static runtime::Task<void> run_send(std::shared_ptr<ProducerTask> self, MessageInFlight attempt);
  // The next finished send, taken out of the running ones.
  FinishedSend take_finished();
  // Applies an attempt's outcome; a message still failing once the retry
  // window has passed since its first failure is dropped with that failure.
  SendResult apply_outcome(FinishedSend finished, FlushReport& report);
  void record(const QueueError& error);
  bool slot_free() const { return running_ < max_in_flight_; }

  IngestQueue queue_;
  std::shared_ptr<ProducerChannels> channels_;
  std::shared_ptr<InsertBatchSink> sink_;
  asio::any_io_executor executor_;

  std::optional<QueueError> recorded_;
  std::chrono::milliseconds linger_;
  std::optional<Clock::time_point> linger_deadline_;
  std::uint64_t max_message_bytes_;
  std::uint64_t max_in_flight_;
  // kMessageRetryPolicy with the handle's retry window.
  net::RetryPolicy retry_policy_;
  // Attempts started and not yet applied; those finished wait in order.
  std::size_t running_ = 0;
  std::deque<FinishedSend> finished_;
  // The rows of the last take from the channel, emptied; its slots go back
  // to the channel with the next take.
  std::vector<StagedRow> taken_;
  // When each message that is being retried first failed.
  std::map<id::Uuid, Clock::time_point> first_failures_;
};

}  // namespace velk::ingest
