#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "spec/filter/query_terminal.hpp"

namespace velk::spec {
namespace {

constexpr std::int32_t kSuccess = 1, kDegraded = 2, kFailed = 3;
constexpr std::int32_t kIceberg = 1, kHotSealed = 2, kLiveTail = 3;
constexpr std::int32_t kComplete = 1, kUnavailable = 2;
constexpr std::int32_t kLiveTailWarning = 1, kStaleCutWarning = 2;

const std::string kProblem =
    R"({"type":"https://velk.dev/problems/X","title":"T","status":500,"detail":"d","code":"X","remediation":"r","details":{"a":1},"extra":0})";

QueryTerminalFrame frame(std::int32_t outcome, std::int32_t live_tail, std::vector<std::int32_t> warnings = {}) {
  QueryTerminalFrame value;
  value.outcome = outcome;
  value.query_class = 2;
  value.row_count = 7;
  value.warnings = std::move(warnings);
  value.source_completion = {{kIceberg, kComplete}, {kHotSealed, kComplete}, {kLiveTail, live_tail}};
  if (outcome == kFailed) {
    value.error_problem_json = kProblem;
  } else {
    value.arrow_ipc_eos = std::string("\xff\xff\xff\xff\0\0\0\0", 8);
  }
  return value;
}

std::string refusal(const QueryTerminalFrame& value, std::uint64_t rows = 7) {
  try {
    validate_query_terminal(value, rows);
  } catch (const QueryTerminalError& error) {
    return error.what();
  }
  return "<accepted>";
}

const std::string kContract = "invalid query contract: invalid query terminal: ";

TEST(QueryTerminal, AcceptedFrames) {
  const QueryTerminal success = validate_query_terminal(frame(kSuccess, kComplete, {kStaleCutWarning}), 7);
  EXPECT_EQ(success.outcome, QueryOutcome::Success);
  EXPECT_EQ(success.query_class, QueryClass::Analytical);
  EXPECT_EQ(success.row_count, 7u);
  EXPECT_EQ(success.warnings, std::vector<QueryWarning>{QueryWarning::StaleCutReplanned});
  EXPECT_EQ(success.arrow_ipc_eos.size(), 8u);
  EXPECT_FALSE(success.problem);

  const QueryTerminal degraded =
      validate_query_terminal(frame(kDegraded, kUnavailable, {kLiveTailWarning, kLiveTailWarning}), 7);
  EXPECT_EQ(degraded.outcome, QueryOutcome::Degraded);

  const QueryTerminal failed = validate_query_terminal(frame(kFailed, kUnavailable, {kLiveTailWarning}), 7);
  ASSERT_TRUE(failed.problem);
  EXPECT_EQ(failed.problem->code, "X");
  EXPECT_EQ(failed.problem->status, 500);
  EXPECT_EQ(failed.problem->details, Json::parse(R"({"a":1})"));
  EXPECT_NO_THROW(validate_query_terminal(frame(kFailed, kComplete), 7));

  QueryTerminalFrame reordered = frame(kSuccess, kComplete);
  std::swap(reordered.source_completion[0], reordered.source_completion[2]);
  const QueryTerminal kept = validate_query_terminal(reordered, 7);
  EXPECT_EQ(kept.source_completion.front().first, SourceTier::LiveTail);
  EXPECT_EQ(kept.source_completion.back().first, SourceTier::Iceberg);
}

TEST(QueryTerminal, RefusedFrames) {
  struct Case {
    std::string name;
    std::function<void(QueryTerminalFrame&)> change;
    std::int32_t outcome;
    std::int32_t live_tail;
    std::string text;
  };
  const auto set_warnings = [](std::size_t count) {
    return [count](QueryTerminalFrame& f) { f.warnings.assign(count, kStaleCutWarning); };
  };
  const Case cases[] = {
      {"outcome 0", [](auto& f) { f.outcome = 0; }, kSuccess, kComplete,
       "required protobuf enum `outcome` is unspecified or unknown"},
      {"warning 0", [](auto& f) { f.warnings = {0}; }, kSuccess, kComplete,
       "required protobuf enum `warning` is unspecified or unknown"},
      {"source 0", [](auto& f) { f.source_completion[1].source = 0; }, kSuccess, kComplete,
       "required protobuf enum `source` is unspecified or unknown"},
      {"source outcome 3", [](auto& f) { f.source_completion[1].outcome = 3; }, kSuccess, kComplete,
       "required protobuf enum `source_outcome` is unspecified or unknown"},
      {"query class 3", [](auto& f) { f.query_class = 3; }, kSuccess, kComplete,
       "required protobuf enum `query_class` is unspecified or unknown"},
      {"problem not JSON, before consistency",
       [](auto& f) {
         f.error_problem_json = "oops";
         f.row_count = 1;
       },
       kSuccess, kComplete, "query terminal error is not a Velk problem document"},
      {"problem without remediation", [](auto& f) { f.error_problem_json = R"({"type":"t"})"; }, kFailed, kComplete,
       "query terminal error is not a Velk problem document"},
      {"problem with trailing text", [](auto& f) { f.error_problem_json = kProblem + " x"; }, kFailed, kComplete,
       "query terminal error is not a Velk problem document"},
      {"16 warnings pass the size check", set_warnings(16), kSuccess, kUnavailable,
       kContract + "degraded outcome must match unavailable live source"},
      {"17 warnings before source checks",
       [](auto& f) {
         f.warnings.assign(17, kStaleCutWarning);
         f.source_completion.pop_back();
       },
       kSuccess, kComplete, "invalid query contract: warnings exceeds its maximum of 16"},
      {"two entries", [](auto& f) { f.source_completion.pop_back(); }, kSuccess, kComplete,
       kContract + "source completion must name every source tier"},
      {"iceberg twice", [](auto& f) { f.source_completion[1].source = kIceberg; }, kSuccess, kComplete,
       kContract + "source completion contains duplicates"},
      {"hot sealed unavailable", [](auto& f) { f.source_completion[1].outcome = kUnavailable; }, kFailed, kComplete,
       kContract + "sealed sources must be complete"},
      {"failed without problem", [](auto& f) { f.error_problem_json.clear(); }, kFailed, kComplete,
       kContract + "error presence must match failed outcome"},
      {"success with problem", [](auto& f) { f.error_problem_json = kProblem; }, kSuccess, kComplete,
       kContract + "error presence must match failed outcome"},
      {"success with unavailable live tail", [](auto& f) { f.warnings = {kLiveTailWarning}; }, kSuccess, kUnavailable,
       kContract + "degraded outcome must match unavailable live source"},
      {"degraded with complete live tail", [](auto& f) { f.warnings = {kLiveTailWarning}; }, kDegraded, kComplete,
       kContract + "degraded outcome must match unavailable live source"},
      {"degraded without warning", [](auto&) {}, kDegraded, kUnavailable,
       kContract + "live-tail warning must match unavailable source"},
      {"warning without unavailable tail", [](auto& f) { f.warnings = {kLiveTailWarning}; }, kFailed, kComplete,
       kContract + "live-tail warning must match unavailable source"},
      {"failed with end-of-stream", [](auto& f) { f.arrow_ipc_eos = "x"; }, kFailed, kComplete,
       kContract + "failed terminal must not carry an Arrow IPC end-of-stream"},
      {"success without end-of-stream", [](auto& f) { f.arrow_ipc_eos.clear(); }, kSuccess, kComplete,
       kContract + "successful terminal must carry its Arrow IPC end-of-stream"},
      {"one row more", [](auto& f) { f.row_count = 8; }, kSuccess, kComplete,
       kContract + "terminal row count does not match emitted rows"},
      {"one row less", [](auto& f) { f.row_count = 6; }, kSuccess, kComplete,
       kContract + "terminal row count does not match emitted rows"},
  };
  for (const Case& c : cases) {
    QueryTerminalFrame value = frame(c.outcome, c.live_tail);
    c.change(value);
    EXPECT_EQ(refusal(value), c.text) << c.name;
  }
}

TEST(QueryTerminal, ErrorKinds) {
  try {
    validate_query_terminal(frame(kDegraded, kUnavailable), 7);
    ADD_FAILURE();
  } catch (const QueryTerminalError& error) {
    EXPECT_EQ(error.kind(), QueryTerminalError::Kind::InvalidTerminal);
    EXPECT_EQ(error.detail(), "live-tail warning must match unavailable source");
  }
}

}  // namespace
}  // namespace velk::spec
