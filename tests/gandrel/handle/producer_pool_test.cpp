// The write side of a gandrel handle: one producer per table, rows checked
// and built into one batch with the producer columns, the budget's
// refusals, direct batch writes with their sends, and the refusals once the
// handle is shut down.

#include "gandrel/handle/producer_pool.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/trace_scope.hpp"
#include "ingest/producer/scripted_sink.hpp"
#include "ingest/staging/held_bytes.hpp"
#include "spec/error/velk_error.hpp"
#include "support/oracle.hpp"

namespace velk::gandrel::producer_pool_tests {
namespace {

using namespace velk::ingest::producer_testing;  // NOLINT
using std::chrono::milliseconds;

ingest::IngestQueueConfig lingering_config() {
  ingest::IngestQueueConfig config;
  config.linger_ms = 600000;
  config.flush_timeout_ms = 2000;
  return config;
}

struct Pool {
  explicit Pool(std::shared_ptr<ScriptedSink> scripted = std::make_shared<ScriptedSink>(),
                ingest::IngestQueueConfig config = lingering_config())
      : sink(scripted), pool(new_producer_pool(PoolKeyPrefix{"grpc://a", "fp"}, std::move(scripted), config)) {}

  void insert(const std::string& table, const std::vector<std::string>& rows,
              const std::optional<std::string>& card_uid = std::nullopt) {
    ingest_producer_for_table(*pool, table, user_fields(), rows, card_uid, std::nullopt);
  }
  void flush() const { runtime::block_on(runtime::shared_runtime(), drain_pool(pool, false)); }
  void shutdown() const { runtime::block_on(runtime::shared_runtime(), drain_pool(pool, true)); }
  std::uint64_t direct_sends() const {
    const std::lock_guard lock(pool->ingest->direct_sends_mutex);
    return pool->ingest->direct_sends;
  }

  std::shared_ptr<ScriptedSink> sink;
  std::shared_ptr<ProducerPool> pool;
};

// The refusal's display text and code, or "admitted".
std::pair<std::string, std::string> refusal_of(const std::function<void()>& write) {
  try {
    write();
  } catch (const ingest::QueueError& error) {
    return {error.what(), std::string(spec::error_code_str(error.to_velk_error()))};
  }
  return {"admitted", ""};
}

// The message as pyarrow reads it: schema, then the rows.
std::string pyarrow_rows(const std::string& payload) {
  const velk::testing::TempInputFile stream(payload);
  const velk::testing::TempInputFile program(
      "import json, sys, pyarrow as pa\n"
      "r = pa.ipc.open_stream(open(sys.argv[1], 'rb').read())\n"
      "t = r.read_all()\n"
      "print(json.dumps([str(t.schema)] + t.to_pylist()))\n");
  return velk::testing::command_line("python3 " + program.path() + " " + stream.path());
}

TEST(ProducerPool, CreatesOneProducerPerTableAlsoUnderConcurrentWrites) {
  Pool pool;
  EXPECT_EQ(producer_count(*pool.pool), 0u);
  std::vector<std::thread> writers;
  for (int i = 0; i < 8; ++i) writers.emplace_back([&] { pool.insert("ns.a", {R"({"n": 1})"}); });
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(producer_count(*pool.pool), 1u);
  pool.insert("ns.b", {R"({"n": 2})"});
  EXPECT_EQ(producer_count(*pool.pool), 2u);
  pool.flush();
  std::uint64_t rows = 0;
  for (const SentCall& call : pool.sink->calls()) rows += call.rows;
  EXPECT_EQ(rows, 9u);
}

TEST(ProducerPool, BuildsTheRowsWithTheProducerColumnsAgainstTheFirstSchema) {
  Pool pool;
  pool.insert("ns.a", {R"({"n": 1, "s": "one"})", R"({"n": 2})"}, std::string("card-7"));
  // Another schema for the same table is not used: "s" stays a text column.
  ingest_producer_for_table(*pool.pool, "ns.a", {}, {R"({"n": 3, "s": "three"})"}, std::nullopt, std::string("run-1"));
  pool.flush();
  ASSERT_EQ(pool.sink->call_count(), 1u);
  EXPECT_EQ(pyarrow_rows(*pool.sink->calls()[0].payload),
            R"(["n: int64 not null\ns: string\ncard_uid: string\nrun_id: string", )"
            R"({"n": 1, "s": "one", "card_uid": "card-7", "run_id": null}, )"
            R"({"n": 2, "s": null, "card_uid": "card-7", "run_id": null}, )"
            R"({"n": 3, "s": "three", "card_uid": null, "run_id": "run-1"}])");
}

TEST(ProducerPool, RowsCarryTheTraceContextOfTheWritingThread) {
  Pool pool;
  runtime::SpanContext span;
  span.trace_id.fill(0xab);
  span.span_id.fill(0x01);
  span.trace_flags = 1;
  span.trace_state = "k=v";
  {
    const runtime::TraceScope scope(runtime::make_trace_context(span));
    pool.insert("ns.a", {R"({"n": 1})", R"({"n": 2})"});
    pool.insert("ns.a", {R"({"n": 3})"});
  }
  pool.insert("ns.a", {R"({"n": 4})"});
  pool.flush();
  ASSERT_EQ(pool.sink->call_count(), 1u);
  const auto contexts = pool.sink->calls()[0].contexts;
  ASSERT_EQ(contexts.size(), 1u);
  EXPECT_EQ(contexts[0]->first_identity, "abababababababababababababababab");
  EXPECT_EQ(contexts[0]->second_identity, "0101010101010101");
  EXPECT_EQ(contexts[0]->extra, "k=v");
  EXPECT_EQ(contexts[0]->flag, 1);
  // Only the context's own share is still held, by the call the sink
  // recorded: its two ids and its trace state, and itself.
  EXPECT_EQ(pool.pool->ingest->envelope->reserved(), ingest::context_held_bytes(*contexts[0]));
  EXPECT_GT(ingest::context_held_bytes(*contexts[0]), 32u + 16u + 3u);
}

TEST(ProducerPool, RefusesToCreateAProducerUnderAnInvalidConfiguration) {
  ingest::IngestQueueConfig config = lingering_config();
  config.max_in_flight = 0;
  Pool pool(std::make_shared<ScriptedSink>(), config);
  const auto [text, code] = refusal_of([&] { pool.insert("ns.a", {R"({"n": 1})"}); });
  EXPECT_EQ(text, "queue configuration invalid: max_in_flight: must be positive");
  EXPECT_EQ(code, "VELK_CLIENT_400_CONFIG_INVALID");
  EXPECT_EQ(producer_count(*pool.pool), 0u);
}

TEST(ProducerPool, RefusesAWriteWithABadRowWholeAfterCreatingTheProducer) {
  Pool pool;
  const auto [text, code] = refusal_of([&] { pool.insert("ns.a", {R"({"n": 1})", R"({"n": )", R"({"n": 3})"}); });
  EXPECT_EQ(text.rfind("schema parse: row 1 is not valid JSON: ", 0), 0u) << text;
  EXPECT_EQ(code, "VELK_ZORV_400_SCHEMA_PARSE");
  EXPECT_EQ(producer_count(*pool.pool), 1u);

  // A null row has no value: the non-nullable column refuses the batch.
  const auto [null_text, null_code] = refusal_of([&] { pool.insert("ns.a", {R"({"n": 1})", "null"}); });
  EXPECT_EQ(null_text.rfind("schema parse: record batch assembly failed: ", 0), 0u) << null_text;
  EXPECT_EQ(pool.pool->ingest->envelope->reserved(), 0u);
  pool.flush();
  EXPECT_EQ(pool.sink->call_count(), 0u);
}

TEST(ProducerPool, RefusesRowsBeyondTheUsableBudgetForGoodAndRowsBesideUnacknowledgedDataForNow) {
  ingest::IngestQueueConfig config = lingering_config();
  config.linger_ms = 0;
  config.client_byte_limit_bytes = 8388608;
  config.max_message_bytes = 4194304;
  Pool pool(std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::StallUntilReleased), config);
  const std::string megabyte(1 << 20, 'x');
  const std::string row = R"({"n": 1, "s": ")" + megabyte + R"("})";
  EXPECT_EQ(refusal_of([&] { pool.insert("ns.a", std::vector<std::string>(5, row)); }),
            std::make_pair(std::string("payload too large: a row exceeds max_message_bytes or a record exceeds the "
                                       "client byte budget"),
                           std::string("VELK_CLIENT_413_PAYLOAD_TOO_LARGE")));
  pool.insert("ns.a", std::vector<std::string>(3, row));
  ASSERT_TRUE(eventually([&] { return pool.sink->call_count() == 1; }));
  EXPECT_EQ(refusal_of([&] { pool.insert("ns.a", std::vector<std::string>(2, row)); }),
            std::make_pair(std::string("queue backpressure: handle-wide bounded envelope is saturated"),
                           std::string("VELK_CLIENT_429_QUEUE_FULL")));
  pool.sink->release();
  pool.flush();
  pool.insert("ns.a", std::vector<std::string>(2, row));
  pool.flush();
  EXPECT_EQ(pool.pool->ingest->envelope->reserved(), 0u);
}

TEST(ProducerPool, ABestEffortRowThatCannotBeQueuedIsCountedNotThrown) {
  Pool pool;
  record_row_best_effort(*pool.pool, "ns.a", user_fields(), R"({"n": 1})", std::nullopt, std::nullopt);
  EXPECT_EQ(pool.pool->dropped.load(), 0u);
  record_row_best_effort(*pool.pool, "ns.a", user_fields(), "{not json", std::nullopt, std::nullopt);
  EXPECT_EQ(pool.pool->dropped.load(), 1u);
  pool.shutdown();
  std::vector<std::thread> writers;
  for (int i = 0; i < 10; ++i) {
    writers.emplace_back(
        [&] { record_row_best_effort(*pool.pool, "ns.a", user_fields(), R"({"n": 2})", std::nullopt, std::nullopt); });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(pool.pool->dropped.load(), 11u);
  EXPECT_EQ(pool.sink->call_count(), 1u);
}

TEST(ProducerPool, ADirectWriteIsSentUpToThreeTimesWithGrowingPauses) {
  Pool retried(std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Retryable, Answer::Retryable}));
  runtime::block_on(runtime::shared_runtime(), write_batch(retried.pool, "ns.direct", producer_rows(2)));
  const auto calls = retried.sink->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].batch_id, calls[2].batch_id);
  EXPECT_EQ(calls[0].table, "ns.direct");
  EXPECT_GE(calls[1].at - calls[0].at, milliseconds(10));
  EXPECT_GE(calls[2].at - calls[1].at, milliseconds(20));
  EXPECT_EQ(retried.direct_sends(), 0u);
  EXPECT_EQ(retried.pool->ingest->envelope->reserved(), 0u);
  EXPECT_EQ(producer_count(*retried.pool), 0u);

  Pool failing(std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::Retryable));
  EXPECT_EQ(refusal_of([&] {
              runtime::block_on(runtime::shared_runtime(), write_batch(failing.pool, "ns.direct", producer_rows(1)));
            }).first,
            service_failure("try again").what());
  EXPECT_EQ(failing.sink->call_count(), 3u);

  Pool refused(std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::Terminal}));
  EXPECT_EQ(refusal_of([&] {
              runtime::block_on(runtime::shared_runtime(), write_batch(refused.pool, "ns.direct", producer_rows(1)));
            }).first,
            service_failure("refused ns.direct").what());
  EXPECT_EQ(refused.sink->call_count(), 1u);
  EXPECT_EQ(refused.direct_sends(), 0u);
}

TEST(ProducerPool, ADirectWriteOverTheCeilingFailsBeforeAnySend) {
  ingest::IngestQueueConfig config = lingering_config();
  config.max_message_bytes = 1024;
  config.client_byte_limit_bytes = 4096;
  Pool pool(std::make_shared<ScriptedSink>(), config);
  EXPECT_EQ(refusal_of([&] {
              runtime::block_on(runtime::shared_runtime(), write_batch(pool.pool, "ns.direct", producer_rows(200)));
            }).second,
            "VELK_CLIENT_413_PAYLOAD_TOO_LARGE");
  EXPECT_EQ(pool.sink->call_count(), 0u);
  EXPECT_EQ(pool.direct_sends(), 0u);
}

TEST(ProducerPool, ShutdownWaitsForTheDirectWriteInFlightThenRefusesEveryWrite) {
  Pool pool(std::make_shared<ScriptedSink>(std::vector<Answer>{Answer::StallUntilReleased}));
  pool.insert("ns.a", {R"({"n": 1})"});
  auto writing = std::async(std::launch::async, [&] {
    runtime::block_on(runtime::shared_runtime(), write_batch(pool.pool, "ns.direct", producer_rows(1)));
  });
  ASSERT_TRUE(eventually([&] { return pool.sink->call_count() == 1; }));
  EXPECT_EQ(pool.direct_sends(), 1u);
  auto shutting = std::async(std::launch::async, [&] { pool.shutdown(); });
  EXPECT_EQ(shutting.wait_for(milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(pool.sink->call_count(), 1u);
  pool.sink->release();
  writing.get();
  shutting.get();
  EXPECT_EQ(pool.sink->call_count(), 2u);
  EXPECT_EQ(pool.sink->calls()[1].table, "ns.a");
  EXPECT_EQ(producer_count(*pool.pool), 0u);

  const std::pair<std::string, std::string> closed{"queue full: the producer is closed to admission",
                                                   "VELK_CLIENT_429_QUEUE_FULL"};
  EXPECT_EQ(refusal_of([&] { pool.insert("ns.a", {R"({"n": 1})"}); }), closed);
  EXPECT_EQ(refusal_of([&] {
              runtime::block_on(runtime::shared_runtime(), write_batch(pool.pool, "ns.direct", producer_rows(1)));
            }),
            closed);
  EXPECT_EQ(producer_count(*pool.pool), 0u);
  // A second shutdown has nothing left to do.
  pool.shutdown();
  pool.flush();
  EXPECT_EQ(pool.sink->call_count(), 2u);
}

TEST(ProducerPool, FlushReportsTheFirstFailureByTableAsAClientError) {
  ingest::IngestQueueConfig config = lingering_config();
  config.flush_timeout_ms = 20;
  Pool pool(std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::Stall), config);
  pool.insert("b.t", {R"({"n": 1})"});
  pool.insert("a.t", {R"({"n": 1})"});
  const auto [text, code] = refusal_of([&] { pool.flush(); });
  EXPECT_EQ(text, "flush timed out before the drain deadline");
  EXPECT_EQ(code, "VELK_CLIENT_504_FLUSH_TIMEOUT");
  EXPECT_EQ(pool.sink->calls()[0].table, "a.t");
}

}  // namespace
}  // namespace velk::gandrel::producer_pool_tests
