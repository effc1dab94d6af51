// The telemetry phase guard: a running writer or a precise refusal.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "base/error/failure_report.hpp"
#include "client/state/gandrel_phase.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::gandrel_phase_test {
namespace {

using velk::testing::VelkErrorOutcome;

// A writer stands in for the observation layer's.
struct Writer {
  std::string name;
};
using Cell = BasicGandrelPhaseCell<Writer>;
using Phase = Cell::Phase;

VelkErrorOutcome outcome(Cell& cell) {
  return velk::testing::velk_error_outcome_of([&] { cell.require_started(); }, "started");
}

TEST(GandrelPhase, OnlyAStartedPhaseHandsOutItsWriter) {
  Cell cell;
  const VelkErrorOutcome not_started{"VELK_SDK_400_GANDREL_NOT_STARTED", "call start_gandrel before observing", Json()};
  EXPECT_EQ(outcome(cell), not_started);
  cell.with_phase([](Phase::State& phase) { phase = Phase::Starting{}; });
  EXPECT_EQ(outcome(cell), not_started);

  auto writer = std::make_shared<Writer>(Writer{"w"});
  cell.with_phase([&](Phase::State& phase) { phase = Phase::Started{writer}; });
  const std::shared_ptr<Writer> handed = cell.require_started();
  EXPECT_EQ(handed, writer);
  // The writer outlives a shutdown that drops the phase's reference.
  cell.with_phase([](Phase::State& phase) { phase = Phase::ShutDown{}; });
  writer.reset();
  EXPECT_EQ(handed->name, "w");
  EXPECT_EQ(outcome(cell),
            (VelkErrorOutcome{"VELK_SDK_409_GANDREL_CLOSED",
                              "this VelkState was shut down; create a new state to start again", Json()}));
}

TEST(GandrelPhase, AHolderThatFailsPoisonsTheLock) {
  Cell cell;
  EXPECT_THROW(cell.with_phase([](Phase::State&) -> int { throw std::runtime_error("failed while holding"); }),
               std::runtime_error);
  try {
    cell.require_started();
    ADD_FAILURE() << "answered";
  } catch (const GandrelPhasePoisoned& fault) {
    EXPECT_STREQ(fault.what(), "gandrel phase lock poisoned");
    EXPECT_EQ(fault.report().code, "VELK_SPEC_500_INTERNAL");
  }
}

}  // namespace
}  // namespace velk::client::gandrel_phase_test
