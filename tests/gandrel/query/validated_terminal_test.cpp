// The terminal rules of a query's answer.

#include "gandrel/query/validated_terminal.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velk::gandrel {
namespace {

constexpr std::uint32_t kSuccess = 1, kDegraded = 2, kFailed = 3;
constexpr std::uint32_t kStaleCutWarning = 2;

const std::string kTerminalProblem =
    R"({"type":"https://velk.dev/problems/X","title":"T","status":500,"detail":"d","code":"X","remediation":"r","details":{"a":1},"extra":0})";

ingest::QueryTerminalFrame terminal_frame(std::uint32_t outcome, std::uint32_t live_tail,
                                          std::vector<std::uint32_t> warnings = {}) {
  ingest::QueryTerminalFrame value;
  value.outcome = outcome;
  value.query_class = ingest::QueryClass::Analytical;
  value.row_count = 7;
  value.warnings = std::move(warnings);
  value.source_completion = {
      {kIcebergSource, kSourceComplete}, {kHotSealedSource, kSourceComplete}, {kLiveTailSource, live_tail}};
  if (outcome == kFailed) {
    value.error_problem_json = kTerminalProblem;
  } else {
    value.arrow_ipc_eos = std::string("\xff\xff\xff\xff\0\0\0\0", 8);
  }
  return value;
}

ValidatedQueryTerminal accepted_terminal(ingest::QueryTerminalFrame value) {
  auto result = validate_query_terminal(std::move(value), 7);
  if (const auto* refusal = std::get_if<std::string>(&result)) ADD_FAILURE() << *refusal;
  return std::get<ValidatedQueryTerminal>(std::move(result));
}

std::string terminal_refusal(ingest::QueryTerminalFrame value) {
  auto result = validate_query_terminal(std::move(value), 7);
  if (const auto* text = std::get_if<std::string>(&result)) return *text;
  return "<accepted>";
}

const std::string kTerminalContract = "invalid query contract: invalid query terminal: ";

TEST(ValidateQueryTerminal, AcceptedFrames) {
  const ValidatedQueryTerminal success =
      accepted_terminal(terminal_frame(kSuccess, kSourceComplete, {kStaleCutWarning}));
  EXPECT_EQ(success.outcome(), QueryOutcome::Success);
  EXPECT_EQ(success.frame.query_class, ingest::QueryClass::Analytical);
  EXPECT_EQ(success.frame.row_count, 7U);
  EXPECT_EQ(success.frame.warnings, std::vector<std::uint32_t>{kStaleCutWarning});
  EXPECT_EQ(success.frame.arrow_ipc_eos.size(), 8U);
  EXPECT_FALSE(success.problem);

  const ValidatedQueryTerminal degraded = accepted_terminal(
      terminal_frame(kDegraded, kSourceUnavailable, {kLiveTailUnavailableWarning, kLiveTailUnavailableWarning}));
  EXPECT_EQ(degraded.outcome(), QueryOutcome::Degraded);

  const ValidatedQueryTerminal failed =
      accepted_terminal(terminal_frame(kFailed, kSourceUnavailable, {kLiveTailUnavailableWarning}));
  ASSERT_TRUE(failed.problem);
  EXPECT_EQ(failed.problem->code, "X");
  EXPECT_EQ(failed.problem->status, 500);
  EXPECT_EQ(failed.problem->details, Json::parse(R"({"a":1})"));
  EXPECT_EQ(terminal_refusal(terminal_frame(kFailed, kSourceComplete)), "<accepted>");

  ingest::QueryTerminalFrame reordered = terminal_frame(kSuccess, kSourceComplete);
  std::swap(reordered.source_completion[0], reordered.source_completion[2]);
  const ValidatedQueryTerminal kept = accepted_terminal(reordered);
  EXPECT_EQ(kept.frame.source_completion.front().source, kLiveTailSource);
  EXPECT_EQ(kept.frame.source_completion.back().source, kIcebergSource);
}

TEST(ValidateQueryTerminal, RefusedFramesInTheRulesOrder) {
  struct Case {
    std::string name;
    std::function<void(ingest::QueryTerminalFrame&)> change;
    std::uint32_t outcome;
    std::uint32_t live_tail;
    std::string text;
  };
  const auto set_warnings = [](std::size_t count) {
    return [count](ingest::QueryTerminalFrame& f) { f.warnings.assign(count, kStaleCutWarning); };
  };
  const std::uint32_t complete = kSourceComplete;
  const std::uint32_t unavailable = kSourceUnavailable;
  const std::uint32_t live_warning = kLiveTailUnavailableWarning;
  const Case cases[] = {
      {"outcome 0", [](auto& f) { f.outcome = 0; }, kSuccess, complete,
       "required protobuf enum `outcome` is unspecified or unknown"},
      {"warning 0", [](auto& f) { f.warnings = {0}; }, kSuccess, complete,
       "required protobuf enum `warning` is unspecified or unknown"},
      {"source 0", [](auto& f) { f.source_completion[1].source = 0; }, kSuccess, complete,
       "required protobuf enum `source` is unspecified or unknown"},
      {"source outcome 3", [](auto& f) { f.source_completion[1].outcome = 3; }, kSuccess, complete,
       "required protobuf enum `source_outcome` is unspecified or unknown"},
      {"query class 3", [](auto& f) { f.query_class = static_cast<ingest::QueryClass>(3); }, kSuccess, complete,
       "required protobuf enum `query_class` is unspecified or unknown"},
      {"problem not JSON, before consistency",
       [](auto& f) {
         f.error_problem_json = "oops";
         f.row_count = 1;
       },
       kSuccess, complete, "query terminal error is not a Velk problem document"},
      {"problem without remediation", [](auto& f) { f.error_problem_json = R"({"type":"t"})"; }, kFailed, complete,
       "query terminal error is not a Velk problem document"},
      {"problem with trailing text", [](auto& f) { f.error_problem_json = kTerminalProblem + " x"; }, kFailed, complete,
       "query terminal error is not a Velk problem document"},
      {"16 warnings pass the size check", set_warnings(16), kSuccess, unavailable,
       kTerminalContract + "degraded outcome must match unavailable live source"},
      {"17 warnings before source checks",
       [](auto& f) {
         f.warnings.assign(17, kStaleCutWarning);
         f.source_completion.pop_back();
       },
       kSuccess, complete, "invalid query contract: warnings exceeds its maximum of 16"},
      {"two entries", [](auto& f) { f.source_completion.pop_back(); }, kSuccess, complete,
       kTerminalContract + "source completion must name every source tier"},
      {"iceberg twice", [](auto& f) { f.source_completion[1].source = kIcebergSource; }, kSuccess, complete,
       kTerminalContract + "source completion contains duplicates"},
      {"hot sealed unavailable", [](auto& f) { f.source_completion[1].outcome = kSourceUnavailable; }, kFailed,
       complete, kTerminalContract + "sealed sources must be complete"},
      {"failed without problem", [](auto& f) { f.error_problem_json.clear(); }, kFailed, complete,
       kTerminalContract + "error presence must match failed outcome"},
      {"success with problem", [](auto& f) { f.error_problem_json = kTerminalProblem; }, kSuccess, complete,
       kTerminalContract + "error presence must match failed outcome"},
      {"success with unavailable live tail", [&](auto& f) { f.warnings = {live_warning}; }, kSuccess, unavailable,
       kTerminalContract + "degraded outcome must match unavailable live source"},
      {"degraded with complete live tail", [&](auto& f) { f.warnings = {live_warning}; }, kDegraded, complete,
       kTerminalContract + "degraded outcome must match unavailable live source"},
      {"degraded without warning", [](auto&) {}, kDegraded, unavailable,
       kTerminalContract + "live-tail warning must match unavailable source"},
      {"warning without unavailable tail", [&](auto& f) { f.warnings = {live_warning}; }, kFailed, complete,
       kTerminalContract + "live-tail warning must match unavailable source"},
      {"failed with end-of-stream", [](auto& f) { f.arrow_ipc_eos = "x"; }, kFailed, complete,
       kTerminalContract + "failed terminal must not carry an Arrow IPC end-of-stream"},
      {"success without end-of-stream", [](auto& f) { f.arrow_ipc_eos.clear(); }, kSuccess, complete,
       kTerminalContract + "successful terminal must carry its Arrow IPC end-of-stream"},
      {"one row more", [](auto& f) { f.row_count = 8; }, kSuccess, complete,
       kTerminalContract + "terminal row count does not match emitted rows"},
      {"one row less", [](auto& f) { f.row_count = 6; }, kSuccess, complete,
       kTerminalContract + "terminal row count does not match emitted rows"},
  };
  for (const Case& c : cases) {
    ingest::QueryTerminalFrame value = terminal_frame(c.outcome, c.live_tail);
    c.change(value);
    EXPECT_EQ(terminal_refusal(value), c.text) << c.name;
  }
}

}  // namespace
}  // namespace velk::gandrel
