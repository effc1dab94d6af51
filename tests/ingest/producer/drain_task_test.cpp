// Flush and shutdown of an ingest handle command every pooled producer in
// the byte order of its table, report the first failure, wait for the
// direct sends of a shutdown, and retire the producers that closed.

#include "ingest/producer/drain_task.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "scripted_sink.hpp"

namespace velk::ingest::drain_task_tests {
namespace {

using namespace velk::ingest::producer_testing;  // NOLINT
using std::chrono::milliseconds;

IngestQueueConfig lingering_config() {
  IngestQueueConfig config;
  config.linger_ms = 600000;
  config.flush_timeout_ms = 2000;
  config.max_message_bytes = 1 << 20;
  config.client_byte_limit_bytes = 8 << 20;
  return config;
}

struct Handle {
  explicit Handle(std::shared_ptr<ScriptedSink> scripted = std::make_shared<ScriptedSink>())
      : sink(scripted), handle(std::make_shared<IngestHandle>(lingering_config(), std::move(scripted))) {}

  // Pools a producer of the table holding one admitted row; the endpoint
  // orders the pool differently from the tables.
  std::shared_ptr<ProducerHandle> pool(const std::string& table, const std::string& endpoint = "grpc://a",
                                       std::shared_ptr<InsertBatchSink> own_sink = nullptr) {
    auto producer = create_producer(table, user_fields(), handle->config, handle->envelope,
                                    own_sink ? own_sink : handle->sink, handle->retry_window);
    producer->admit(producer_rows(1), std::nullopt);
    const std::lock_guard lock(handle->producers_mutex);
    handle->producers.emplace(ProducerKey{endpoint, "fp", table}, producer);
    return producer;
  }

  std::vector<std::string> pooled_tables() {
    const std::lock_guard lock(handle->producers_mutex);
    std::vector<std::string> tables;
    for (const auto& entry : handle->producers) tables.push_back(entry.first.table);
    return tables;
  }

  std::vector<std::string> sent_tables() const {
    std::vector<std::string> tables;
    for (const SentCall& call : sink->calls()) tables.push_back(call.table);
    return tables;
  }

  std::shared_ptr<ScriptedSink> sink;
  std::shared_ptr<IngestHandle> handle;
};

TEST(DrainTask, AnEmptyPoolFlushesAtOnceAndAShutdownClosesIt) {
  Handle empty;
  EXPECT_FALSE(drain_ingest_handle(empty.handle, false));
  EXPECT_FALSE(empty.handle->closed);
  EXPECT_FALSE(drain_ingest_handle(empty.handle, true));
  EXPECT_TRUE(empty.handle->closed);
  EXPECT_EQ(empty.sink->call_count(), 0u);
}

TEST(DrainTask, CommandsProducersInTheByteOrderOfTheirTables) {
  Handle handle;
  handle.pool("b.a", "grpc://a");
  handle.pool("a.bc", "grpc://b");
  handle.pool("a.b", "grpc://c");
  EXPECT_EQ(handle.sink->call_count(), 0u);
  EXPECT_FALSE(drain_ingest_handle(handle.handle, false));
  EXPECT_EQ(handle.sent_tables(), (std::vector<std::string>{"a.b", "a.bc", "b.a"}));
  EXPECT_EQ(handle.pooled_tables().size(), 3u);
  EXPECT_FALSE(handle.handle->closed);
}

TEST(DrainTask, ReportsTheFailureOfTheFirstTableAfterCommandingEveryProducer) {
  Handle handle;
  auto failing_b = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Terminal});
  auto failing_a = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Terminal});
  handle.pool("b.t", "grpc://a", failing_b);
  handle.pool("a.t", "grpc://b", failing_a);
  const auto failure = drain_ingest_handle(handle.handle, false);
  ASSERT_TRUE(failure);
  EXPECT_EQ(std::string(failure->what()), service_failure("refused a.t").what());
  EXPECT_EQ(failing_a->call_count(), 1u);
  EXPECT_EQ(failing_b->call_count(), 1u);
  EXPECT_FALSE(drain_ingest_handle(handle.handle, false));
}

TEST(DrainTask, TwoFlushesAtOnceBothWaitForTheProducersInsteadOfFailing) {
  Handle handle(std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::SlowAck));
  auto first = handle.pool("a.t");
  auto second = handle.pool("b.t");
  for (int round = 0; round < 3; ++round) {
    first->admit(producer_rows(1), std::nullopt);
    second->admit(producer_rows(1), std::nullopt);
    auto one = std::async(std::launch::async, [&] { return drain_ingest_handle(handle.handle, false); });
    auto other = std::async(std::launch::async, [&] { return drain_ingest_handle(handle.handle, false); });
    const auto one_result = one.get();
    const auto other_result = other.get();
    EXPECT_FALSE(one_result) << one_result->what();
    EXPECT_FALSE(other_result) << other_result->what();
  }
  EXPECT_EQ(handle.handle->envelope->reserved(), 0u);
  std::uint64_t sent_rows = 0;
  for (const SentCall& call : handle.sink->calls()) sent_rows += call.rows;
  EXPECT_EQ(sent_rows, 8u);
}

TEST(DrainTask, ShutdownWaitsForTheDirectSendsInFlightBeforeCommandingAnyProducer) {
  Handle handle;
  handle.pool("a.t");
  {
    const std::lock_guard lock(handle.handle->direct_sends_mutex);
    handle.handle->direct_sends = 1;
  }
  auto shutdown = std::async(std::launch::async, [&] { return drain_ingest_handle(handle.handle, true); });
  EXPECT_TRUE(eventually([&] {
    const std::lock_guard lock(handle.handle->producers_mutex);
    return handle.handle->closed;
  }));
  EXPECT_EQ(shutdown.wait_for(milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(handle.sink->call_count(), 0u);
  {
    const std::lock_guard lock(handle.handle->direct_sends_mutex);
    handle.handle->direct_sends = 0;
  }
  handle.handle->direct_sends_done.notify_all();
  EXPECT_FALSE(shutdown.get());
  EXPECT_EQ(handle.sink->call_count(), 1u);
  EXPECT_TRUE(handle.pooled_tables().empty());
}

TEST(DrainTask, AProducerWhoseShutdownFailedStaysPooledAndIsTheOnlyOneCommandedAgain) {
  Handle handle;
  auto failing_once = std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Terminal});
  auto failing = handle.pool("b.t", "grpc://a", failing_once);
  auto closing = handle.pool("a.t");
  const auto failure = drain_ingest_handle(handle.handle, true);
  ASSERT_TRUE(failure);
  EXPECT_EQ(std::string(failure->what()), service_failure("refused b.t").what());
  EXPECT_EQ(handle.pooled_tables(), std::vector<std::string>{"b.t"});
  EXPECT_EQ(failing->lifecycle(), ProducerLifecycle::Closing);
  EXPECT_EQ(closing->lifecycle(), ProducerLifecycle::Closed);

  EXPECT_FALSE(drain_ingest_handle(handle.handle, true));
  EXPECT_TRUE(handle.pooled_tables().empty());
  EXPECT_EQ(failing->lifecycle(), ProducerLifecycle::Closed);
  EXPECT_EQ(handle.sink->call_count(), 1u);
  EXPECT_EQ(failing_once->call_count(), 1u);
  // Nothing left: a third shutdown sends nothing.
  EXPECT_FALSE(drain_ingest_handle(handle.handle, true));
}

TEST(DrainTask, AProducerWhoseTaskEndedWithoutClosingIsBackpressureAndAClosedOneHoldsNothing) {
  Handle handle;
  auto closed = handle.pool("a.t");
  EXPECT_FALSE(command_producer(*closed, ProducerCommand::Kind::Shutdown));
  EXPECT_FALSE(drain_ingest_handle(handle.handle, false));

  // The task has ended under a producer that never closed: its channels
  // report closed, the producer still reads Open.
  asio::io_context unused;
  auto channels = std::make_shared<ProducerChannels>(unused.get_executor(), IngestQueueConfig{}.max_message_bytes);
  channels->end();
  const auto fields = producer_fields(user_fields());
  ProducerHandle ended(fields, producer_schema(fields), channels, std::make_shared<QueueCounters>(),
                       handle.handle->envelope, IngestQueueConfig{}.max_message_bytes);
  const auto failure = command_producer(ended, ProducerCommand::Kind::Flush);
  ASSERT_TRUE(failure);
  EXPECT_EQ(std::string(failure->what()), "queue backpressure: handle-wide bounded envelope is saturated");
  EXPECT_FALSE(channels->command_claimed());
}

}  // namespace
}  // namespace velk::ingest::drain_task_tests
