#include "gandrel/query/trace_timeline.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "gandrel/query/query_peer.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

using testing::block;
using testing::query_client;

std::vector<std::string> timeline_of(std::string_view trace) {
  std::vector<std::string> texts;
  for (const ingest::CanonicalSpan& span : block(trace_timeline(query_client(), spec::parse_trace_id(trace)))) {
    texts.push_back(json::compact_json_text(ingest::canonical_span_value(span)));
  }
  return texts;
}

TEST(TraceTimeline, ReadsTheTraceAndItsLinkingTracesInStartOrderEachSpanOnce) {
  testing::query_peer().reset();
  const std::vector<std::string> timeline = timeline_of("0af7651916cd43dd8448eb211c80319c");
  const std::string scope = R"("scope":{"name":"velk.scope","attributes":{}},)"
                            R"("resource":{"service_name":"svc","attributes":{}}})";
  EXPECT_EQ(timeline, (std::vector<std::string>{
                          R"({"trace_id":"11111111111111111111111111111111","span_id":"0000000000000003","flags":1,)"
                          R"("trace_state":"","name":"op-03","kind":"client","start_time":"2025-03-01T10:00:00.100Z",)"
                          R"("end_time":"2025-03-01T10:00:00.102Z","duration_ms":2,)"
                          R"("status":{"code":"error","description":"boom"},"attributes":{},)"
                          R"("dropped_attributes_count":0,"events":[{"timestamp":"2025-03-01T10:00:00.150Z",)"
                          R"("name":"retry","attributes":{},"dropped_attributes_count":1}],"dropped_events_count":0,)"
                          R"("links":[{"trace_id":"0af7651916cd43dd8448eb211c80319c","span_id":"0000000000000001",)"
                          R"("trace_state":"k=v","flags":1,"attributes":{"a":2,"b":1},"dropped_attributes_count":0}],)"
                          R"("dropped_links_count":0,)" +
                              scope,
                          R"({"trace_id":"0af7651916cd43dd8448eb211c80319c","span_id":"0000000000000001","flags":1,)"
                          R"("trace_state":"","name":"op-01","kind":"server","start_time":"2025-03-01T10:00:00.250Z",)"
                          R"("end_time":"2025-03-01T10:00:00.249999999Z","duration_ms":0,"status":{"code":"ok"},)"
                          R"("attributes":{},"dropped_attributes_count":0,"events":[],"dropped_events_count":0,)"
                          R"("links":[],"dropped_links_count":0,)" +
                              scope,
                          R"({"trace_id":"0af7651916cd43dd8448eb211c80319c","span_id":"0000000000000002",)"
                          R"("parent_span_id":"0000000000000001","flags":0,"trace_state":"","name":"op-02",)"
                          R"("kind":"internal","start_time":"2025-03-01T10:00:00.250Z",)"
                          R"("end_time":"2025-03-01T10:00:00.251999900Z","duration_ms":1,"status":{"code":"error"},)"
                          R"("attributes":{"a":2,"b":1},"dropped_attributes_count":0,"events":[],)"
                          R"("dropped_events_count":0,"links":[],"dropped_links_count":0,)" +
                              scope,
                      }));

  const std::vector<Json> sent = testing::requests_to("POST", "/v1/query");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(testing::body_text(sent[0]), json::compact_json_text(Json{{"sql", std::string(kTraceTimelineSql)},
                                                                      {"params", {"0af7651916cd43dd8448eb211c80319c"}},
                                                                      {"deadline_ms", nullptr}}));
}

TEST(TraceTimeline, ATraceReachedOnlyThroughAnotherIsLeftOutAndAMissingTableIsEmpty) {
  // The third trace links to the second, which links to the first.
  std::vector<std::string> second = timeline_of("11111111111111111111111111111111");
  ASSERT_EQ(second.size(), 2U);
  EXPECT_NE(second[0].find(R"("span_id":"0000000000000004")"), std::string::npos);
  EXPECT_NE(second[1].find(R"("span_id":"0000000000000003")"), std::string::npos);
  EXPECT_TRUE(timeline_of("33333333333333333333333333333333").empty());
  EXPECT_TRUE(timeline_of("40400000000000000000000000000000").empty());
}

TEST(TraceTimeline, ARowThatIsNotASpanFailsTheReadWithItsText) {
  const std::vector<std::string> texts{
      "column trace_id is not binary",
      "trace_id is not 16 bytes",
      "column start_time_unix_nano is not a nanosecond timestamp",
      "column attributes does not hold an attribute object",
      "column events does not hold non-null structs",
      "column flags is not a 32-bit count",
      "[VELK_SPEC_400_VALIDATION] span_id all-zero is the OTel invalid sentinel",
      "column span_id is missing",
      "invalid Variant JSON in field attributes row 0 at ",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string trace = "e0" + std::string(28, '0') + (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    try {
      block(trace_timeline(query_client(), spec::parse_trace_id(trace)));
      ADD_FAILURE() << texts[i];
    } catch (const spec::VelkError& error) {
      EXPECT_EQ(spec::error_code_str(error), "VELK_CLIENT_422_ROW_DESERIALIZATION");
      EXPECT_EQ(error.message(), texts[i]);
    }
  }
}

}  // namespace
}  // namespace velk::gandrel
