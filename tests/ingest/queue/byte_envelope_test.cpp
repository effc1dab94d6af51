#include "ingest/queue/byte_envelope.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ingest/queue/queue_error.hpp"

namespace velk::ingest {
namespace {

std::shared_ptr<ByteEnvelope> envelope(std::uint64_t limit, std::uint64_t max_message) {
  return std::make_shared<ByteEnvelope>(IngestQueueConfig{limit, 5, 1, 30000, max_message});
}

TEST(ByteEnvelope, KeepsTheSmallerOfHalfTheLimitAndOneMessageAsHeadroom) {
  EXPECT_EQ(envelope(1000, 100)->headroom(), 100u);
  EXPECT_EQ(envelope(1000, 600)->headroom(), 500u);
  EXPECT_EQ(envelope(1000, 100)->admission_ceiling(), 900u);
}

TEST(ByteEnvelope, ReservesUpToTheCeilingAndGivesBackWhenTheLastHolderLetsGo) {
  const auto budget = envelope(1000, 100);
  auto rows = ByteReservation::take(budget, 600, budget->admission_ceiling());
  auto more = ByteReservation::take(budget, 300, budget->admission_ceiling());
  EXPECT_EQ(budget->reserved(), 900u) << "landing exactly on the ceiling is allowed";
  EXPECT_THROW(ByteReservation::take(budget, 1, budget->admission_ceiling()), QueueError);
  auto seal = ByteReservation::take(budget, 100, budget->limit());
  EXPECT_EQ(budget->reserved(), 1000u) << "a seal may use the headroom";

  std::vector<std::shared_ptr<ByteReservation>> holders(7, rows);
  rows.reset();
  EXPECT_EQ(budget->reserved(), 1000u);
  holders.clear();
  EXPECT_EQ(budget->reserved(), 400u) << "released with its last holder";

  more->shrink_to(120);
  EXPECT_EQ(budget->reserved(), 220u);
  more->shrink_to(500);
  EXPECT_EQ(more->amount(), 120u) << "shrinking never grows";

  seal->guard_sealed();
  EXPECT_EQ(budget->sealed.load(), 1u);
  seal.reset();
  more.reset();
  EXPECT_EQ(budget->sealed.load(), 0u);
  EXPECT_EQ(budget->reserved(), 0u);
}

TEST(ByteEnvelope, RefusesAnAmountThatWouldOverflow) {
  const auto budget = envelope(1000, 100);
  auto rows = ByteReservation::take(budget, 10, budget->admission_ceiling());
  EXPECT_THROW(ByteReservation::take(budget, std::numeric_limits<std::uint64_t>::max(), budget->admission_ceiling()),
               QueueError);
  EXPECT_EQ(budget->reserved(), 10u);
}

TEST(ByteEnvelope, ConcurrentReservationsNeverPassTheCeiling) {
  const auto budget = envelope(100000, 1000);
  std::atomic<int> granted{0};
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<ByteReservation>> kept[8];
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5000; ++i) {
        try {
          kept[t].push_back(ByteReservation::take(budget, 7, budget->admission_ceiling()));
          ++granted;
        } catch (const QueueError&) {
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(granted.load(), static_cast<int>(budget->admission_ceiling() / 7));
  EXPECT_EQ(budget->reserved(), static_cast<std::uint64_t>(granted.load()) * 7);
}

TEST(ByteEnvelope, InstallsOneDroppedRowsObserver) {
  const auto budget = envelope(1000, 100);
  budget->rows_dropped(3);  // nobody listens yet
  std::uint64_t seen = 0;
  budget->set_dropped_rows_observer([&](std::uint64_t rows) { seen += rows; });
  budget->set_dropped_rows_observer([&](std::uint64_t) { seen = 999; });
  budget->rows_dropped(4);
  budget->rows_dropped(1);
  EXPECT_EQ(seen, 5u);
}

}  // namespace
}  // namespace velk::ingest
