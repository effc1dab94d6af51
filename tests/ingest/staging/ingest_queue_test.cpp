// Staged rows are sealed into Arrow IPC messages under the ceiling (pyarrow
// reads them back), the budget follows every row and message, and sent
// messages are acknowledged, retried after their back-off or dropped.

#include "ingest/staging/ingest_queue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ingest/batch/record_batch.hpp"
#include "ingest/batch/record_batch_rows.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_batch_fixture.hpp"
#include "ingest/staging/held_bytes.hpp"
#include "support/oracle.hpp"

namespace velk::ingest::ingest_queue_tests {
namespace {

using namespace velk::ingest::row_batch_fixture;  // NOLINT
using Clock = std::chrono::steady_clock;

const std::vector<ArrowField> kFields = {scalar("n", ArrowTypeId::Int64, false), scalar("s", ArrowTypeId::Utf8)};

// The rows {"n": i, "s": texts[i]} as one batch.
RecordBatch rows_batch(const std::vector<std::string>& texts) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    rows.push_back(R"({"n": )" + std::to_string(i) + R"(, "s": ")" + texts[i] + R"("})");
  }
  auto built = build_struct_columns(kFields, "", row_cells(rows));
  auto batch = assemble_record_batch(std::move(std::get<StructColumns>(built).columns), kFields,
                                     static_cast<std::int64_t>(rows.size()));
  return std::move(std::get<RecordBatch>(batch));
}

// The same rows, each packed as a batch of one row.
std::vector<PackedRow> packed_rows(const std::vector<std::string>& texts) {
  const RecordBatch batch = rows_batch(texts);
  nanoarrow::UniqueArrayView view;
  ArrowError error{};
  EXPECT_EQ(ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), &error), NANOARROW_OK);
  EXPECT_EQ(ArrowArrayViewSetArray(view.get(), batch.array.get(), &error), NANOARROW_OK);
  return pack_rows(*batch.schema.get(), *view.get());
}

struct QueueFixture {
  explicit QueueFixture(IngestQueueConfig queue_config)
      : config(queue_config),
        envelope(std::make_shared<ByteEnvelope>(config)),
        counters(std::make_shared<QueueCounters>()),
        queue("ns.events", producer_schema(), envelope, counters, config) {}

  static std::shared_ptr<const nanoarrow::UniqueSchema> producer_schema() {
    const RecordBatch rows = rows_batch({"x"});
    auto schema = std::make_shared<nanoarrow::UniqueSchema>();
    ArrowSchemaDeepCopy(rows.schema.get(), schema->get());
    return schema;
  }

  // Stages the rows of one admission, each with its estimate, sharing one
  // reservation of their sum.
  void stage(const std::vector<std::string>& texts, const std::vector<std::uint64_t>& estimates,
             const std::vector<std::shared_ptr<const CorrelationContext>>& contexts = {}) {
    std::uint64_t sum = 0;
    for (const std::uint64_t estimate : estimates) sum += estimate;
    auto reservation = ByteReservation::take(envelope, sum, envelope->admission_ceiling());
    auto rows = packed_rows(texts);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      queue.stage_row(
          StagedRow{std::move(rows[i]), reservation, estimates[i], contexts.empty() ? nullptr : contexts[i]});
    }
  }

  std::vector<MessageInFlight> take_outbox() {
    std::vector<MessageInFlight> messages;
    const Clock::time_point now = Clock::now();
    while (auto next = queue.next_message_to_send(now)) messages.push_back(std::move(*next));
    return messages;
  }

  IngestQueueConfig config;
  std::shared_ptr<ByteEnvelope> envelope;
  std::shared_ptr<QueueCounters> counters;
  IngestQueue queue;
};

IngestQueueConfig small_config(std::uint64_t max_message_bytes) {
  IngestQueueConfig config;
  config.max_message_bytes = max_message_bytes;
  config.client_byte_limit_bytes = 8 * max_message_bytes;
  return config;
}

// The message as pyarrow reads it: the schema and the rows.
std::string pyarrow_rows(const std::string& payload) {
  const velk::testing::TempInputFile stream(payload);
  const velk::testing::TempInputFile program(
      "import json, sys, pyarrow as pa\n"
      "r = pa.ipc.open_stream(open(sys.argv[1], 'rb').read())\n"
      "batches = list(r)\n"
      "print(json.dumps([str(r.schema), len(batches)] + pa.Table.from_batches(batches, r.schema).to_pylist()))\n");
  return velk::testing::command_line("python3 " + program.path() + " " + stream.path());
}

TEST(IngestQueue, GroupsRowsByTheirEstimatesAndSealsEachGroupAsOneStream) {
  QueueFixture fixture(small_config(4096));
  fixture.stage({"a", "b", "c"}, {3072, 2048, 1024});
  EXPECT_EQ(fixture.queue.staged_bytes(), 6144u);
  EXPECT_EQ(fixture.counters->staged_rows, 3u);
  fixture.queue.seal_staged();
  EXPECT_EQ(fixture.queue.staged_row_count(), 0u);
  EXPECT_EQ(fixture.counters->staged_rows, 0u);

  auto messages = fixture.take_outbox();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message.rows, 1u);
  EXPECT_EQ(messages[1].message.rows, 2u);
  EXPECT_EQ(pyarrow_rows(*messages[0].message.payload), R"(["n: int64 not null\ns: string", 1, {"n": 0, "s": "a"}])");
  EXPECT_EQ(pyarrow_rows(*messages[1].message.payload),
            R"(["n: int64 not null\ns: string", 1, {"n": 1, "s": "b"}, {"n": 2, "s": "c"}])");

  // The rows' own reservation is gone; each message holds its payload and
  // itself.
  EXPECT_EQ(messages[0].message.payload->capacity(), messages[0].message.payload->size());
  EXPECT_EQ(fixture.envelope->reserved(), sealed_message_held_bytes(*messages[0].message.payload) +
                                              sealed_message_held_bytes(*messages[1].message.payload));
  EXPECT_EQ(fixture.envelope->sealed, 2u);
  for (const auto& sent : messages) {
    EXPECT_EQ(sent.message.table, "ns.events");
    EXPECT_EQ(sent.message.batch_id.version(), 7u);
  }
  EXPECT_NE(messages[0].message.batch_id, messages[1].message.batch_id);
  messages.clear();
  EXPECT_EQ(fixture.envelope->reserved(), 0u);
  EXPECT_EQ(fixture.envelope->sealed, 0u);
}

TEST(IngestQueue, SplitsAGroupOverTheCeilingAndDropsTheRowThatAloneExceedsIt) {
  QueueFixture fixture(small_config(1200));
  std::vector<std::uint64_t> dropped;
  fixture.envelope->set_dropped_rows_observer([&](std::uint64_t rows) { dropped.push_back(rows); });
  fixture.stage({"a", "b", std::string(2000, 'x'), "d", "e"}, {10, 10, 10, 10, 10});
  try {
    fixture.queue.seal_staged();
    FAIL() << "the oversized row is refused";
  } catch (const QueueError& error) {
    EXPECT_EQ(error.kind(), QueueError::Kind::PayloadTooLarge);
  }
  EXPECT_EQ(fixture.counters->dropped_rows, 1u);
  EXPECT_EQ(dropped, std::vector<std::uint64_t>{1});
  EXPECT_EQ(fixture.queue.staged_row_count(), 2u) << "the rows after it wait in staging";
  EXPECT_EQ(fixture.queue.staged_bytes(), 20u);

  auto messages = fixture.take_outbox();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(pyarrow_rows(*messages[0].message.payload),
            R"(["n: int64 not null\ns: string", 1, {"n": 0, "s": "a"}, {"n": 1, "s": "b"}])");

  fixture.queue.seal_staged();
  messages = fixture.take_outbox();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(pyarrow_rows(*messages[0].message.payload),
            R"(["n: int64 not null\ns: string", 1, {"n": 3, "s": "d"}, {"n": 4, "s": "e"}])");
}

TEST(IngestQueue, BackpressureLeavesStagingAsItWas) {
  QueueFixture fixture(small_config(4096));
  fixture.stage({"a", "b", "c"}, {100, 200, 300});
  // Only one byte short of a message's reservation is left.
  const auto held = ByteReservation::take(
      fixture.envelope, fixture.envelope->limit() - fixture.envelope->reserved() - fixture.config.max_message_bytes + 1,
      fixture.envelope->limit());
  EXPECT_THROW(fixture.queue.seal_staged(), QueueError);
  EXPECT_EQ(fixture.queue.staged_row_count(), 3u);
  EXPECT_EQ(fixture.queue.staged_bytes(), 600u);
  EXPECT_EQ(fixture.counters->staged_rows, 3u);
  EXPECT_EQ(fixture.queue.outbox_size(), 0u);
}

TEST(IngestQueue, AMessageCarriesTheFirst32DistinctContexts) {
  QueueFixture fixture(small_config(1 << 20));
  std::vector<std::string> texts;
  std::vector<std::uint64_t> estimates;
  std::vector<std::shared_ptr<const CorrelationContext>> contexts;
  for (int i = 0; i < 40; ++i) {
    texts.push_back("r");
    estimates.push_back(1);
    // Rows 0 and 1 share an identity.
    const std::string identity = std::to_string(i == 1 ? 0 : i);
    contexts.push_back(std::make_shared<const CorrelationContext>(CorrelationContext{identity, "act", "", 0, nullptr}));
  }
  fixture.stage(texts, estimates, contexts);
  fixture.queue.seal_staged();
  auto messages = fixture.take_outbox();
  ASSERT_EQ(messages.size(), 1u);
  const auto& gathered = messages[0].message.contexts;
  ASSERT_EQ(gathered.size(), 32u);
  EXPECT_EQ(gathered[0]->first_identity, "0");
  EXPECT_EQ(gathered[1]->first_identity, "2");
  EXPECT_EQ(gathered[31]->first_identity, "32");
}

TEST(IngestQueue, OutcomesAcknowledgeRetainAndDrop) {
  QueueFixture fixture(small_config(4096));
  fixture.stage({"a", "b", "c"}, {3000, 3000, 3000});
  fixture.queue.seal_staged();
  auto messages = fixture.take_outbox();
  ASSERT_EQ(messages.size(), 3u);
  const Clock::time_point now = Clock::now();
  FlushReport report;

  const id::Uuid acked_id = messages[0].message.batch_id;
  const SendResult acked =
      fixture.queue.handle_send_outcome(std::move(messages[0]), send_outcome::Acked{acked_id, 1}, report, now);
  EXPECT_EQ(acked.kind, SendResult::Kind::Acknowledged);
  EXPECT_EQ(report.batch_ids, std::vector<id::Uuid>{acked_id});
  EXPECT_EQ(report.rows, 1u);

  const SendResult dropped = fixture.queue.handle_send_outcome(
      std::move(messages[1]), send_outcome::Terminal{QueueError::payload_too_large()}, report, now);
  EXPECT_EQ(dropped.kind, SendResult::Kind::Dropped);
  EXPECT_EQ(fixture.counters->dropped_rows, 1u);

  const id::Uuid retried_id = messages[2].message.batch_id;
  const std::uint64_t retried_size = sealed_message_held_bytes(*messages[2].message.payload);
  const SendResult retried =
      fixture.queue.handle_send_outcome(std::move(messages[2]), send_outcome::TimedOut{}, report, now);
  EXPECT_EQ(retried.kind, SendResult::Kind::Retried);
  ASSERT_TRUE(retried.error.has_value());
  EXPECT_EQ(retried.error->kind(), QueueError::Kind::FlushTimeout);
  EXPECT_EQ(fixture.envelope->retained, 1u);
  EXPECT_EQ(fixture.envelope->sealed, 1u);
  EXPECT_EQ(fixture.envelope->reserved(), retried_size) << "only the retained message holds budget";
  EXPECT_EQ(fixture.queue.earliest_retry(), now + retry_delay(retried_id, 0));

  EXPECT_FALSE(fixture.queue.next_message_to_send(now).has_value()) << "not due before its back-off";
  auto again = fixture.queue.next_message_to_send(now + std::chrono::seconds(1));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->message.batch_id, retried_id);
  EXPECT_EQ(again->attempts, 1u);
  fixture.queue.handle_send_outcome(std::move(*again), send_outcome::Acked{retried_id, 1}, report, now);
  EXPECT_EQ(fixture.envelope->retained, 0u);
  EXPECT_EQ(fixture.envelope->sealed, 0u);
  EXPECT_EQ(fixture.envelope->reserved(), 0u);
}

TEST(IngestQueue, ADueRetainedMessageGoesBeforeTheOutbox) {
  QueueFixture fixture(small_config(4096));
  fixture.stage({"a"}, {3000});
  fixture.queue.seal_staged();
  auto first = fixture.queue.next_message_to_send(Clock::now());
  ASSERT_TRUE(first.has_value());
  const id::Uuid retained_id = first->message.batch_id;
  const Clock::time_point now = Clock::now();
  fixture.queue.retain_for_retry(std::move(*first), now);
  fixture.stage({"b"}, {3000});
  fixture.queue.seal_staged();
  EXPECT_EQ(fixture.queue.outbox_size(), 1u);
  const auto due = *fixture.queue.earliest_retry();
  auto next = fixture.queue.next_message_to_send(due);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->message.batch_id, retained_id);
}

TEST(IngestQueue, RetryDelaysDoubleUpToOneSecond) {
  const struct {
    std::uint32_t attempts;
    std::int64_t low;
    std::int64_t high;
  } cases[] = {{0, 5, 10}, {1, 10, 20}, {2, 20, 40}, {6, 320, 640}, {7, 500, 1000}, {4000000000u, 500, 1000}};
  for (const auto& c : cases) {
    std::set<std::int64_t> seen;
    for (int i = 0; i < 200; ++i) {
      const id::Uuid batch_id = id::Uuid::new_v7();
      const auto delay = retry_delay(batch_id, c.attempts).count();
      EXPECT_GE(delay, c.low) << c.attempts;
      EXPECT_LE(delay, c.high) << c.attempts;
      EXPECT_EQ(retry_delay(batch_id, c.attempts).count(), delay) << "the same message waits as long";
      seen.insert(delay);
    }
    EXPECT_GT(seen.size(), 1u) << "the delay is spread over the range";
  }
}

TEST(IngestQueue, RetryDelayOfAKnownBatchId) {
  // FNV-1a over the bytes 0..15, starting from 0 at the first attempt,
  // worked with Python's integers.
  id::Uuid::Bytes bytes{};
  for (std::uint8_t i = 0; i < 16; ++i) bytes[i] = i;
  const std::string expected = velk::testing::command_line(
      "python3 -c \"h=0\nfor b in range(16): h=((h^b)*0x100000001B3)%(1<<64)\nprint(5+h%6)\"");
  EXPECT_EQ(std::to_string(retry_delay(id::Uuid(bytes), 0).count()), expected);
}

TEST(IngestQueue, AZeroTimeoutIsOneMillisecond) {
  IngestQueueConfig config = small_config(4096);
  config.flush_timeout_ms = 0;
  EXPECT_EQ(QueueFixture(config).queue.attempt_timeout(), std::chrono::milliseconds(1));
  config.flush_timeout_ms = 250;
  EXPECT_EQ(QueueFixture(config).queue.attempt_timeout(), std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace velk::ingest::ingest_queue_tests
