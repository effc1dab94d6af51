#include "ingest/records/span_records.hpp"

#include <gtest/gtest.h>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"

namespace velk::ingest {
namespace {

CanonicalSpan root_span() {
  spec::TraceId::Bytes trace_id;
  trace_id.fill(0xFF);
  trace_id[0] = 0x0A;
  return CanonicalSpan{
      .trace_id = spec::trace_id_from_bytes(trace_id),
      .span_id = spec::span_id_from_bytes({1, 2, 3, 4, 5, 6, 7, 0xAB}),
      .parent_span_id = std::nullopt,
      .flags = 1,
      .trace_state = "",
      .name = "call",
      .kind = SpanKind::Producer,
      .start_time = {1714521600, 500'000'000},
      .end_time = {1714521601, 0},
      .duration_ms = 500,
      .status = {SpanStatus::Code::Error, std::nullopt},
      .attributes = json::parse_json_text(R"({"z": 1, "a": [true]})"),
      .events = {},
      .links = {},
      .scope = {.name = "velk", .version = std::nullopt},
      .resource = {.service_name = "svc",
                   .service_namespace = std::nullopt,
                   .service_version = std::nullopt,
                   .service_instance_id = std::nullopt},
  };
}

TEST(SpanRecords, WritesARootSpanInMemberOrder) {
  EXPECT_EQ(json::compact_json_text(canonical_span_value(root_span())),
            R"({"trace_id":"0affffffffffffffffffffffffffffff","span_id":"01020304050607ab","flags":1,)"
            R"("trace_state":"","name":"call","kind":"producer","start_time":"2024-05-01T00:00:00.500Z",)"
            R"("end_time":"2024-05-01T00:00:01Z","duration_ms":500,"status":{"code":"error"},)"
            R"("attributes":{"z":1,"a":[true]},"dropped_attributes_count":0,"events":[],"dropped_events_count":0,)"
            R"("links":[],"dropped_links_count":0,"scope":{"name":"velk","attributes":{}},)"
            R"("resource":{"service_name":"svc","attributes":{}}})");
}

TEST(SpanRecords, WritesAChildWithItsEventsLinksAndOptionalMembers) {
  CanonicalSpan span = root_span();
  span.parent_span_id = spec::span_id_from_bytes({0, 0, 0, 0, 0, 0, 0, 1});
  span.kind = SpanKind::Consumer;
  span.status = {SpanStatus::Code::Error, "boom"};
  span.events.push_back({{1714521600, 0}, "retry", Json::object(), 2});
  spec::TraceId::Bytes link_trace_id;
  link_trace_id.fill(0x11);
  spec::SpanId::Bytes link_span_id;
  link_span_id.fill(0x22);
  span.links.push_back(SpanLink{.trace_id = spec::trace_id_from_bytes(link_trace_id),
                                .span_id = spec::span_id_from_bytes(link_span_id),
                                .trace_state = "k=v",
                                .flags = 3});
  span.scope.version = "1.0";
  span.resource.service_version = "2";
  const Json value = canonical_span_value(span);
  ASSERT_EQ(value.size(), 19u);
  EXPECT_EQ(std::next(value.begin(), 2).key(), "parent_span_id");
  EXPECT_EQ(value["kind"], "consumer");
  EXPECT_EQ(json::compact_json_text(value["status"]), R"({"code":"error","description":"boom"})");
  EXPECT_EQ(json::compact_json_text(value["events"]),
            R"([{"timestamp":"2024-05-01T00:00:00Z","name":"retry","attributes":{},"dropped_attributes_count":2}])");
  EXPECT_EQ(json::compact_json_text(value["links"]),
            R"([{"trace_id":"11111111111111111111111111111111","span_id":"2222222222222222","trace_state":"k=v",)"
            R"("flags":3,"attributes":{},"dropped_attributes_count":0}])");
  EXPECT_EQ(json::compact_json_text(value["scope"]), R"({"name":"velk","version":"1.0","attributes":{}})");
  EXPECT_EQ(json::compact_json_text(value["resource"]),
            R"({"service_name":"svc","service_version":"2","attributes":{}})");
  EXPECT_EQ(canonical_span_value(root_span()).size(), 18u);
}

TEST(SpanRecords, StatusesWithoutErrorCarryOnlyTheirCode) {
  Json object = Json::object();
  write_span_status_member(object, {SpanStatus::Code::Ok, "ignored"});
  EXPECT_EQ(json::compact_json_text(object), R"({"status":{"code":"ok"}})");
}

}  // namespace
}  // namespace velk::ingest
