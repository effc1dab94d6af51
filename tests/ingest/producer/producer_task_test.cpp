// A producer admits rows under the handle's budget, seals them on size or
// after the linger, keeps max_in_flight sends running, retries after the
// back-off until the retry window closes, and answers Flush and Shutdown
// after everything it held was acknowledged.

#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <thread>

#include "ingest/producer/drain_task.hpp"
#include "ingest/producer/producer_handle.hpp"
#include "ingest/staging/ipc_stream_message.hpp"
#include "scripted_sink.hpp"

namespace velk::ingest::producer_tests {
namespace {

using namespace velk::ingest::producer_testing;  // NOLINT
using std::chrono::milliseconds;

IngestQueueConfig queue_config(std::uint64_t linger_ms, std::uint64_t max_in_flight = 1,
                               std::uint64_t flush_timeout_ms = 2000) {
  IngestQueueConfig config;
  config.linger_ms = linger_ms;
  config.max_in_flight = max_in_flight;
  config.flush_timeout_ms = flush_timeout_ms;
  config.max_message_bytes = 1 << 20;
  config.client_byte_limit_bytes = 8 << 20;
  return config;
}

struct Producer {
  explicit Producer(IngestQueueConfig queue_config,
                    std::shared_ptr<ScriptedSink> scripted = std::make_shared<ScriptedSink>(),
                    milliseconds retry_window = kDefaultRetryWindow)
      : config(queue_config),
        envelope(std::make_shared<ByteEnvelope>(config)),
        sink(std::move(scripted)),
        handle(create_producer("ns.events", user_fields(), config, envelope, sink, retry_window)) {}

  std::optional<QueueError> flush() const { return command_producer(*handle, ProducerCommand::Kind::Flush); }
  std::optional<QueueError> shutdown() const { return command_producer(*handle, ProducerCommand::Kind::Shutdown); }
  // The budget is back to nothing: no row, context or message holds any.
  bool envelope_idle() const { return envelope->reserved() == 0 && envelope->sealed == 0 && envelope->retained == 0; }

  IngestQueueConfig config;
  std::shared_ptr<ByteEnvelope> envelope;
  std::shared_ptr<ScriptedSink> sink;
  std::shared_ptr<ProducerHandle> handle;
};

std::string refusal_of(const std::function<void()>& admission) {
  try {
    admission();
  } catch (const QueueError& error) {
    return error.what();
  }
  return "admitted";
}

CorrelationContext context_of(std::size_t bytes) {
  return CorrelationContext{std::string(bytes, 't'), "span", "", 1, nullptr};
}

// What the admission of the batch takes from the budget of a producer of
// this configuration.
// What admitting `batch` reserves, measured before the producer can seal it
// (a linger of ten minutes), since sealing replaces the rows' charge.
std::uint64_t admission_charge(IngestQueueConfig config, const RecordBatch& batch) {
  config.linger_ms = 600000;
  const Producer producer(config);
  producer.handle->admit(batch, std::nullopt);
  return producer.envelope->reserved();
}

TEST(ProducerAdmission, ChargesWhatTheStagedRowsHoldNotOnlyTheirBufferBytes) {
  const IngestQueueConfig config = queue_config(600000);
  const RecordBatch one_row = producer_rows(1);
  const std::uint64_t one = admission_charge(config, one_row);
  // The packed row's words (an array's length, offset and null count, a
  // buffer's size) and its place in staging come on top of its buffers.
  EXPECT_GT(one, 2 * batch_size_estimate(one_row));
  // Rows admitted together share the admission's own share.
  const std::uint64_t forty = admission_charge(config, producer_rows(40));
  EXPECT_LT(forty, 40 * one);
  EXPECT_GT(forty, 40 * (one - 256));
}

TEST(ProducerAdmission, RefusesARowThatAloneWouldMakeAMessageOverTheCeilingAndAdmitsOneThatFits) {
  IngestQueueConfig config = queue_config(600000);
  config.max_message_bytes = 4096;
  config.client_byte_limit_bytes = 1 << 20;
  Producer producer(config);
  int admitted = 0;
  int refused = 0;
  for (std::size_t text = 3200; text <= 4096; text += 8) {
    const RecordBatch row = producer_rows(1, std::string(text, 'x'));
    const std::uint64_t message = encode_ipc_stream_message(row, std::numeric_limits<std::uint64_t>::max()).size();
    const std::string outcome = refusal_of([&] { producer.handle->admit(row, std::nullopt); });
    if (outcome == "admitted") {
      ++admitted;
      EXPECT_LE(message, config.max_message_bytes) << text;
    } else {
      ++refused;
      EXPECT_EQ(outcome,
                "payload too large: a row exceeds max_message_bytes or a record exceeds the client byte budget");
      // Refused only where it does not fit, or is within a few words of it.
      EXPECT_GT(message + 64, config.max_message_bytes) << text;
    }
  }
  EXPECT_GT(admitted, 0);
  EXPECT_GT(refused, 0);
  // Every admitted row is sent: none is left for a seal to refuse.
  EXPECT_FALSE(producer.flush());
  EXPECT_EQ(producer.handle->counters().dropped_rows, 0u);
  EXPECT_TRUE(producer.envelope_idle());
}

TEST(ProducerAdmission, RefusesWhatCanNeverFitAndWhatDoesNotFitNowLeavingTheBudgetAsItWas) {
  IngestQueueConfig config = queue_config(600000);
  config.max_message_bytes = 4096;
  config.client_byte_limit_bytes = 8192;
  Producer producer(config);
  const RecordBatch one_row = producer_rows(1);
  const std::uint64_t charge = admission_charge(config, one_row);

  EXPECT_EQ(refusal_of([&] { producer.handle->admit(producer_rows(100), std::nullopt); }),
            "payload too large: a row exceeds max_message_bytes or a record exceeds the client byte budget");
  // The rows fit alone, their context makes them too large for good.
  EXPECT_EQ(refusal_of([&] { producer.handle->admit(one_row, context_of(4096 - charge)); }),
            "payload too large: a row exceeds max_message_bytes or a record exceeds the client byte budget");

  {
    // Lands exactly on the admission ceiling, then one byte more.
    auto held = ByteReservation::take(producer.envelope, 4096 - charge, 4096);
    producer.handle->admit(one_row, std::nullopt);
    EXPECT_EQ(producer.envelope->reserved(), 4096u);
    EXPECT_EQ(refusal_of([&] { producer.handle->admit(one_row, std::nullopt); }),
              "queue backpressure: handle-wide bounded envelope is saturated");
    EXPECT_EQ(producer.envelope->reserved(), 4096u);
  }
  EXPECT_FALSE(producer.flush());
  {
    // The rows fit now, their context does not: the rows' share is given
    // back too.
    auto held = ByteReservation::take(producer.envelope, 4096 - charge - 10, 4096);
    EXPECT_EQ(refusal_of([&] { producer.handle->admit(one_row, context_of(11)); }),
              "queue backpressure: handle-wide bounded envelope is saturated");
    EXPECT_EQ(producer.envelope->reserved(), 4096 - charge - 10);
  }
  EXPECT_EQ(producer.handle->counters().accepted_rows, 1u);
  EXPECT_EQ(producer.handle->counters().dropped_rows, 0u);
  EXPECT_TRUE(producer.envelope_idle());

  EXPECT_FALSE(producer.shutdown());
  EXPECT_EQ(producer.handle->lifecycle(), ProducerLifecycle::Closed);
  EXPECT_EQ(refusal_of([&] { producer.handle->admit(one_row, std::nullopt); }),
            "queue full: the producer is closed to admission");
  EXPECT_EQ(producer.handle->counters().accepted_rows, 1u);
  EXPECT_EQ(producer.handle->counters().dropped_rows, 0u);
  EXPECT_EQ(producer.sink->call_count(), 1u);
}

TEST(ProducerTask, SealsOneStagedRowOnceTheLingerHasPassed) {
  Producer producer(queue_config(60));
  const Clock::time_point admitted = Clock::now();
  producer.handle->admit(producer_rows(1), std::nullopt);
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(producer.sink->call_count(), 0u);
  ASSERT_TRUE(eventually([&] { return producer.sink->call_count() == 1; }));
  EXPECT_GE(producer.sink->calls()[0].at - admitted, milliseconds(60));
  EXPECT_TRUE(eventually([&] { return producer.envelope_idle(); }));
}

TEST(ProducerTask, SealsAtOnceWhenTheStagedBytesReachTheMessageCeiling) {
  IngestQueueConfig config = queue_config(600000);
  config.max_message_bytes = 4096;
  Producer producer(config);
  const RecordBatch rows = producer_rows(60);
  ASSERT_GE(batch_size_estimate(rows), 4096u);
  producer.handle->admit(rows, std::nullopt);
  ASSERT_TRUE(eventually([&] { return producer.envelope->sealed == 0 && producer.sink->call_count() >= 2; },
                         milliseconds(2000)));
  std::uint64_t sent_rows = 0;
  for (const SentCall& call : producer.sink->calls()) sent_rows += call.rows;
  EXPECT_EQ(sent_rows, 60u);
  EXPECT_TRUE(producer.envelope_idle());
}

TEST(ProducerTask, RowsArrivingWhileItLingersSealAtOnceWhenTheyWeighAMessage) {
  IngestQueueConfig config = queue_config(600000);
  config.max_message_bytes = 4096;
  Producer producer(config);
  const std::uint64_t one_row = batch_size_estimate(producer_rows(1));
  producer.handle->admit(producer_rows(1), std::nullopt);
  std::this_thread::sleep_for(milliseconds(20));
  std::uint64_t admitted = 1;
  for (std::uint64_t waiting = one_row; waiting < config.max_message_bytes; waiting += one_row) {
    producer.handle->admit(producer_rows(1), std::nullopt);
    ++admitted;
  }
  ASSERT_TRUE(eventually([&] { return producer.sink->call_count() >= 1; }, milliseconds(2000)));
  EXPECT_FALSE(producer.flush());
  std::uint64_t sent_rows = 0;
  for (const SentCall& call : producer.sink->calls()) sent_rows += call.rows;
  EXPECT_EQ(sent_rows, admitted);
  EXPECT_TRUE(producer.envelope_idle());
}

TEST(ProducerTask, KeepsAtMostMaxInFlightSendsRunning) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::StallUntilReleased);
  Producer producer(queue_config(0, 2), sink);
  for (int i = 0; i < 5; ++i) {
    producer.handle->admit(producer_rows(1), std::nullopt);
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_TRUE(eventually([&] { return sink->call_count() == 2; }));
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_EQ(sink->call_count(), 2u);
  EXPECT_EQ(sink->most_running(), 2u);
  sink->release();
  EXPECT_FALSE(producer.flush());
  std::uint64_t sent_rows = 0;
  for (const SentCall& call : sink->calls()) sent_rows += call.rows;
  EXPECT_EQ(sent_rows, 5u);
  EXPECT_EQ(sink->most_running(), 2u);
  EXPECT_TRUE(producer.envelope_idle());
}

// Rows admitted while the only send slot is taken wait for that send's
// end, then go out together in the next message.
TEST(ProducerTask, RowsAdmittedWhileEverySlotIsTakenGoInTheMessageAfterTheSend) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::StallUntilReleased);
  Producer producer(queue_config(0, 1), sink);
  producer.handle->admit(producer_rows(1), std::nullopt);
  ASSERT_TRUE(eventually([&] { return sink->call_count() == 1; }));
  for (int i = 0; i < 4; ++i) producer.handle->admit(producer_rows(1), std::nullopt);
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(sink->call_count(), 1u);
  sink->release();
  ASSERT_TRUE(eventually([&] { return sink->call_count() == 2; }));
  EXPECT_EQ(sink->calls()[1].rows, 4u);
  EXPECT_FALSE(producer.flush());
  EXPECT_TRUE(producer.envelope_idle());
}

TEST(ProducerTask, RetriesTheSameMessageAfterItsBackOff) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Retryable, Answer::Retryable});
  Producer producer(queue_config(0), sink);
  producer.handle->admit(producer_rows(3), std::nullopt);
  ASSERT_TRUE(eventually([&] { return sink->call_count() == 3 && producer.envelope_idle(); }));
  const auto calls = sink->calls();
  EXPECT_EQ(calls[0].batch_id, calls[1].batch_id);
  EXPECT_EQ(calls[1].batch_id, calls[2].batch_id);
  // Back-offs of 5 to 10 ms, then of 10 to 20 ms.
  EXPECT_GE(calls[1].at - calls[0].at, milliseconds(5));
  EXPECT_GE(calls[2].at - calls[1].at, milliseconds(10));
  EXPECT_EQ(producer.handle->counters().dropped_rows, 0u);
  EXPECT_FALSE(producer.flush());
}

TEST(ProducerTask, GivesUpAMessageOnceItsRetryWindowHasPassed) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::Retryable);
  Producer producer(queue_config(0), sink, milliseconds(80));
  std::vector<std::uint64_t> observed;
  std::mutex observed_mutex;
  producer.envelope->set_dropped_rows_observer([&](std::uint64_t rows) {
    const std::lock_guard lock(observed_mutex);
    observed.push_back(rows);
  });
  producer.handle->admit(producer_rows(3), std::nullopt);
  ASSERT_TRUE(eventually([&] { return producer.handle->counters().dropped_rows == 3; }));
  EXPECT_TRUE(eventually([&] { return producer.envelope_idle(); }));
  EXPECT_GE(sink->call_count(), 3u);
  const std::size_t calls = sink->call_count();
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(sink->call_count(), calls);
  {
    const std::lock_guard lock(observed_mutex);
    EXPECT_EQ(observed, std::vector<std::uint64_t>{3});
  }
  // The next flush reports the failure the rows were dropped with, once.
  const auto reported = producer.flush();
  ASSERT_TRUE(reported);
  EXPECT_EQ(std::string(reported->what()), service_failure("try again").what());
  EXPECT_FALSE(producer.flush());
}

TEST(ProducerTask, ADroppedHandleStillSendsWhatWasAdmittedAndTheTaskEndsEvenAgainstADeadService) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Retryable});
  auto envelope = std::make_shared<ByteEnvelope>(queue_config(600000));
  {
    auto handle = create_producer("ns.events", user_fields(), queue_config(600000), envelope, sink);
    handle->admit(producer_rows(2), std::nullopt);
  }
  EXPECT_TRUE(
      eventually([&] { return sink->call_count() == 2 && envelope->reserved() == 0 && envelope->sealed == 0; }));

  auto dead = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::Retryable);
  auto dead_envelope = std::make_shared<ByteEnvelope>(queue_config(600000));
  std::weak_ptr<ProducerHandle> gone;
  {
    auto handle =
        create_producer("ns.events", user_fields(), queue_config(600000), dead_envelope, dead, milliseconds(60));
    handle->admit(producer_rows(2), std::nullopt);
  }
  // Retried for the window, then dropped: nothing is held any longer.
  EXPECT_TRUE(eventually([&] { return dead_envelope->reserved() == 0 && dead_envelope->sealed == 0; }));
  EXPECT_GE(dead->call_count(), 2u);
}

TEST(ProducerTask, AFlushReportsAFailureRecordedBeforeItThenTheNextFlushSucceeds) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Terminal});
  Producer producer(queue_config(0), sink);
  producer.handle->admit(producer_rows(2), std::nullopt);
  ASSERT_TRUE(eventually([&] { return producer.handle->counters().dropped_rows == 2; }));
  producer.handle->admit(producer_rows(1), std::nullopt);
  const auto reported = producer.flush();
  ASSERT_TRUE(reported);
  EXPECT_EQ(std::string(reported->what()), service_failure("refused ns.events").what());
  EXPECT_EQ(reported->kind(), QueueError::Kind::Sink);
  EXPECT_FALSE(producer.flush());
  EXPECT_EQ(sink->call_count(), 2u);
  EXPECT_TRUE(producer.envelope_idle());
}

TEST(ProducerTask, AFlushWhoseSendTimesOutReportsTheTimeOutAndTheMessageIsRetriedLater) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Stall});
  Producer producer(queue_config(600000, 1, 20), sink);
  producer.handle->admit(producer_rows(1), std::nullopt);
  const auto reported = producer.flush();
  ASSERT_TRUE(reported);
  EXPECT_EQ(std::string(reported->what()), "flush timed out before the drain deadline");
  EXPECT_EQ(spec::error_code_str(reported->to_velk_error()), "VELK_CLIENT_504_FLUSH_TIMEOUT");
  ASSERT_TRUE(eventually([&] { return sink->call_count() == 2 && producer.envelope_idle(); }));
  EXPECT_FALSE(producer.flush());
}

TEST(ProducerTask, AFailedShutdownLeavesTheProducerClosingAndASecondOneClosesIt) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Terminal});
  Producer producer(queue_config(600000), sink);
  producer.handle->admit(producer_rows(1), std::nullopt);
  const auto failed = producer.shutdown();
  ASSERT_TRUE(failed);
  EXPECT_EQ(std::string(failed->what()), service_failure("refused ns.events").what());
  EXPECT_EQ(producer.handle->lifecycle(), ProducerLifecycle::Closing);
  EXPECT_EQ(refusal_of([&] { producer.handle->admit(producer_rows(1), std::nullopt); }),
            "queue full: the producer is closed to admission");
  EXPECT_FALSE(producer.shutdown());
  EXPECT_EQ(producer.handle->lifecycle(), ProducerLifecycle::Closed);
  // The task has ended: a later command finds the producer closed.
  EXPECT_FALSE(producer.flush());
  EXPECT_TRUE(producer.envelope_idle());
}

TEST(ProducerTask, AShutdownAgainstADeadServiceReturnsAndTheProducerClosesOnceTheRowsAreGivenUp) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::Retryable);
  Producer producer(queue_config(600000, 1, 20), sink, milliseconds(80));
  producer.handle->admit(producer_rows(2), std::nullopt);
  const auto failed = producer.shutdown();
  ASSERT_TRUE(failed);
  EXPECT_EQ(std::string(failed->what()), service_failure("try again").what());
  EXPECT_EQ(producer.handle->lifecycle(), ProducerLifecycle::Closing);
  ASSERT_TRUE(eventually([&] { return producer.handle->counters().dropped_rows == 2; }));
  EXPECT_TRUE(eventually([&] { return producer.envelope_idle(); }));
  // The failure the rows were given up with is reported once, then the
  // producer closes.
  const auto given_up = producer.shutdown();
  ASSERT_TRUE(given_up);
  EXPECT_EQ(std::string(given_up->what()), service_failure("try again").what());
  EXPECT_FALSE(producer.shutdown());
  EXPECT_EQ(producer.handle->lifecycle(), ProducerLifecycle::Closed);
}

TEST(ProducerTask, RowsWithoutBudgetWaitForTheSendsOfAnotherProducerOnTheSameWorker) {
  IngestQueueConfig config = queue_config(0);
  config.max_message_bytes = 16 * 1024;
  config.client_byte_limit_bytes = 64 * 1024;
  auto envelope = std::make_shared<ByteEnvelope>(config);
  auto stalled_once = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::StallUntilReleased});
  auto slow = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::SlowAck);
  // Both tasks start on the worker this thread was given.
  auto waiting = create_producer("ns.waiting", user_fields(), config, envelope, stalled_once);
  auto holding = create_producer("ns.holding", user_fields(), config, envelope, slow);
  waiting->admit(producer_rows(1), std::nullopt);
  ASSERT_TRUE(eventually([&] { return stalled_once->call_count() == 1; }));
  waiting->admit(producer_rows(1), std::nullopt);
  // Three messages of about 8 KiB, acknowledged one after another.
  holding->admit(producer_rows(3, std::string(8 * 1024, 'x')), std::nullopt);
  ASSERT_TRUE(eventually([&] { return envelope->sealed >= 4u; }));
  {
    // Leaves no room for another message until the slow ones are through.
    auto held = ByteReservation::take(envelope, 30 * 1024, envelope->limit());
    stalled_once->release();
    EXPECT_TRUE(eventually([&] { return stalled_once->call_count() == 2; }));
    // Only the other producer's acknowledgements made room.
    EXPECT_GE(slow->call_count(), 2u);
  }
  EXPECT_FALSE(command_producer(*waiting, ProducerCommand::Kind::Flush));
  EXPECT_FALSE(command_producer(*holding, ProducerCommand::Kind::Flush));
  EXPECT_EQ(envelope->reserved(), 0u);
}

TEST(ProducerTask, MemoryStaysWithinTheBudgetWhileTheServiceStalls) {
  auto sink = std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::StallUntilReleased);
  IngestQueueConfig config = queue_config(0, 2);
  config.max_message_bytes = 16 * 1024;
  config.client_byte_limit_bytes = 128 * 1024;
  Producer producer(config, sink);
  const std::uint64_t charge = admission_charge(config, producer_rows(20));
  std::uint64_t admitted = 0;
  for (int i = 0; i < 1000; ++i) {
    try {
      producer.handle->admit(producer_rows(20), std::nullopt);
      admitted += 20;
    } catch (const QueueError& error) {
      ASSERT_EQ(error.kind(), QueueError::Kind::Backpressure) << error.what();
      // Sealing may still free the rows' estimates: wait for the producer
      // to settle, then one more admission must be refused too.
      std::this_thread::sleep_for(milliseconds(30));
      if (refusal_of([&] { producer.handle->admit(producer_rows(20), std::nullopt); }) != "admitted") break;
      admitted += 20;
    }
    EXPECT_LE(producer.envelope->reserved(), config.client_byte_limit_bytes);
  }
  EXPECT_LT(admitted, 20000u);
  EXPECT_LE(producer.envelope->reserved(), config.client_byte_limit_bytes);
  EXPECT_GE(producer.envelope->reserved(), config.client_byte_limit_bytes - config.max_message_bytes - 2 * charge);
  EXPECT_EQ(sink->call_count(), 2u);
  EXPECT_GE(producer.envelope->sealed, 2u);
  EXPECT_EQ(producer.handle->counters().accepted_rows, admitted);

  sink->release();
  EXPECT_FALSE(producer.flush());
  EXPECT_TRUE(producer.envelope_idle());
  std::uint64_t sent_rows = 0;
  for (const SentCall& call : sink->calls()) sent_rows += call.rows;
  EXPECT_EQ(sent_rows, admitted);
}

}  // namespace
}  // namespace velk::ingest::producer_tests
