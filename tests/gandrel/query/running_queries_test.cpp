#include "gandrel/query/running_queries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/time/rfc3339_format.hpp"
#include "gandrel/query/query_peer.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

using testing::block;
using testing::query_client;
using testing::query_peer;

constexpr std::string_view kRunning = "0190d9a0-0000-7000-8000-0000000000aa";

TEST(RunningQueries, ListsReadsAndCancelsWithFreshRequestIds) {
  query_peer().reset();
  const client::VelkClient client = query_client();
  const std::vector<ingest::RunningQuerySummary> listed = block(list_running_queries(client));
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed[0].request_id, kRunning);
  EXPECT_EQ(listed[0].query_class, ingest::QueryClass::Analytical);
  EXPECT_EQ(time::rfc3339_z_text(listed[0].deadline), "2026-01-02T03:09:05.250Z");
  EXPECT_EQ(listed[0].progress.total_participants, 4U);

  const ingest::RunningQuerySummary status = block(running_query_status(client, kRunning));
  EXPECT_EQ(status.request_id, kRunning);
  block(running_query_status(client, kRunning));
  const std::vector<Json> reads = testing::requests_to("GET", "/v1/query/" + std::string(kRunning));
  ASSERT_EQ(reads.size(), 2U);
  EXPECT_NE(testing::header_of(reads[0], "velk-request-id"), testing::header_of(reads[1], "velk-request-id"));
  EXPECT_NE(testing::header_of(reads[0], "velk-request-id"), std::string(kRunning));

  // The first cancel starts; the second finds it cancelling already, which
  // is an answer, not an error.
  const ingest::CancelRunningQueryResponse cancelled = block(cancel_running_query(client, kRunning));
  const ingest::CancelRunningQueryResponse again = block(cancel_running_query(client, kRunning));
  EXPECT_EQ(cancelled.request_id, kRunning);
  EXPECT_TRUE(cancelled.cancellation_started);
  EXPECT_FALSE(again.cancellation_started);
  EXPECT_EQ(testing::requests_to("DELETE", "/v1/query/" + std::string(kRunning)).size(), 2U);
}

TEST(RunningQueries, AnUnknownQueryIsTheServicesNotFound) {
  try {
    block(running_query_status(query_client(), "0190d9a0-0000-7000-8000-0000000000bb"));
    ADD_FAILURE();
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_ZORV_404_RUNNING_QUERY_NOT_FOUND");
  }
}

TEST(RunningQueries, ARequestIdOtherThanAUuidV7NeverReachesThePath) {
  query_peer().reset();
  const client::VelkClient client = query_client();
  const std::vector<std::string> refused{
      "running",
      "../running",
      "0190d9a0-0000-7000-8000-0000000000aa?x=1",
      "0190d9a0-0000-7000-8000-0000000000a/",
      "0190d9a0-0000-4000-8000-0000000000aa",  // version 4
      "urn:uuid:0190d9a0-0000-7000-8000-0000000000aa/",
      "",
  };
  for (const std::string& request_id : refused) {
    for (const bool cancel : {false, true}) {
      try {
        if (cancel) {
          block(cancel_running_query(client, request_id));
        } else {
          block(running_query_status(client, request_id));
        }
        ADD_FAILURE() << request_id;
      } catch (const spec::VelkError& error) {
        EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_400_VALIDATION") << request_id;
        EXPECT_EQ(error.message(), "request_id is invalid: must be a UUIDv7");
        EXPECT_EQ(error.details(), (Json{{"field", "request_id"}, {"reason", "must be a UUIDv7"}}));
      }
    }
  }
  EXPECT_TRUE(query_peer().requests().empty());
}

TEST(RunningQueries, EveryTextFormOfAUuidV7IsSentAsWrittenInOneSegment) {
  const struct {
    std::string request_id;
    std::string path;
  } cases[] = {
      {"0190d9a00000700080000000000000bb", "/v1/query/0190d9a00000700080000000000000bb"},
      {"{0190d9a0-0000-7000-8000-0000000000bb}", "/v1/query/%7B0190d9a0-0000-7000-8000-0000000000bb%7D"},
      {"urn:uuid:0190d9a0-0000-7000-8000-0000000000bb", "/v1/query/urn%3Auuid%3A0190d9a0-0000-7000-8000-0000000000bb"},
  };
  for (const auto& [request_id, path] : cases) {
    query_peer().reset();
    try {
      block(running_query_status(query_client(), request_id));
      ADD_FAILURE() << request_id;
    } catch (const spec::VelkError& error) {
      EXPECT_EQ(spec::error_code_str(error), "VELK_ZORV_404_RUNNING_QUERY_NOT_FOUND") << request_id;
    }
    EXPECT_EQ(testing::requests_to("GET", path).size(), 1U) << request_id;
  }
}

TEST(RunningQueries, AnEmptyReplyIsADeserializationFailure) {
  query_peer().reset();
  query_peer().script("GET /v1/query/running", Json::array({Json{{"status", 200}, {"body", ""}}}));
  try {
    block(list_running_queries(query_client()));
    ADD_FAILURE();
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_500_INTERNAL");
    EXPECT_EQ(error.message().rfind("response deserialization failed: ", 0), 0U) << error.message();
  }
  query_peer().script("GET /v1/query/running", Json::array({Json{{"status", 200}, {"body", R"({"queries":[]})"}}}));
  EXPECT_TRUE(block(list_running_queries(query_client())).empty());
}

}  // namespace
}  // namespace velk::gandrel
