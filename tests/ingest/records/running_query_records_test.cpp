#include "ingest/records/running_query_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"

namespace velk::ingest {
namespace {

const char* const kSummary =
    R"({"cancellation_requested": false, "progress": {"total_participants": 4, "completed_participants": 1},)"
    R"( "state": "running", "deadline": "2024-05-07T10:00:30+00:00", "started_at": "2024-05-07T11:00:00+01:00",)"
    R"( "query_class": "analytical", "request_id": "q-1", "extra": [1]})";

std::string summary_failure(const std::string& text) {
  try {
    record::read_from_text<RunningQuerySummary>(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(RunningQueryRecords, ReadsASummaryAndWritesItInDeclaredOrder) {
  EXPECT_EQ(json::compact_json_text(running_query_summary_value(record::read_from_text<RunningQuerySummary>(kSummary))),
            R"({"request_id":"q-1","query_class":"analytical","started_at":"2024-05-07T10:00:00Z",)"
            R"("deadline":"2024-05-07T10:00:30Z","state":"running",)"
            R"("progress":{"completed_participants":1,"total_participants":4},"cancellation_requested":false})");
  EXPECT_TRUE(record::read_from_text<ListRunningQueriesResponse>(R"({"queries": []})").queries.empty());
  EXPECT_EQ(record::read_from_text<ListRunningQueriesResponse>(std::string(R"({"queries": [)") + kSummary + "]}")
                .queries.at(0)
                .state,
            RunningQueryState::Running);
  const auto cancel =
      record::read_from_text<CancelRunningQueryResponse>(R"({"cancellation_started": true, "request_id": "q-1"})");
  EXPECT_EQ(json::compact_json_text(cancel_running_query_value(cancel)),
            R"({"request_id":"q-1","cancellation_started":true})");
}

TEST(RunningQueryRecords, RefusesSummariesOutOfForm) {
  struct Case {
    std::string text;
    const char* message_part;
  };
  const Case cases[] = {
      {replaced(kSummary, R"("running")", R"("Running")"), "unknown variant `Running`"},
      {replaced(kSummary, R"("cancellation_requested": false,)", ""), "missing field `cancellation_requested`"},
      {replaced(replaced(kSummary, R"("state": "running",)", ""), R"("deadline": "2024-05-07T10:00:30+00:00",)", ""),
       "missing field `deadline`"},
      {replaced(kSummary, R"("total_participants": 4)", R"("total_participants": -1)"), "invalid value"},
      {replaced(kSummary, R"("total_participants": 4)", R"("total_participants": 4294967296)"), "invalid value"},
      {R"(["q-1", "interactive"])", "struct RunningQuerySummary with 7 elements"},
  };
  for (const Case& c : cases) {
    const std::string failure = summary_failure(c.text);
    EXPECT_NE(failure.find(c.message_part), std::string::npos) << failure;
  }
  EXPECT_EQ(
      record::read_from_text<RunningQuerySummary>(replaced(kSummary, R"("running")", R"({"running": null})")).state,
      RunningQueryState::Running);
}

}  // namespace
}  // namespace velk::ingest
