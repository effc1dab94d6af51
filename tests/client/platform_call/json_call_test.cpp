#include <gtest/gtest.h>

#include "base/json/json_reader.hpp"
#include "client/platform_call/json_call.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;

Json body_reply(int status, std::string_view body) {
  Json reply = Json::object();
  reply["status"] = status;
  reply["body"] = std::string(body);
  return reply;
}

// The message of the platform error the operation throws.
template <class T>
std::string failure_of(runtime::Task<T> task) {
  try {
    block(std::move(task));
  } catch (const spec::VelkError& error) {
    return std::string(spec::error_code_str(error)) + " " + error.message();
  }
  return "no error";
}

class JsonCallTest : public testing::PlatformPeerSuite<"platform_auth"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static void script(std::string_view route, std::initializer_list<Json> list) {
    peer_->server().script(route, replies(list));
  }
};

TEST_F(JsonCallTest, EmptyRepliesSuitTheUnitAndNullOnly) {
  const VelkClient velk = client();
  script("DELETE /v1/x", {body_reply(204, ""), body_reply(200, "null"), body_reply(200, "{}")});
  block(send_empty_reply_request("DELETE", velk, "/v1/x"));
  block(send_empty_reply_request("DELETE", velk, "/v1/x"));
  EXPECT_EQ(failure_of(send_empty_reply_request("DELETE", velk, "/v1/x")),
            "VELK_SPEC_500_INTERNAL response deserialization failed: invalid type: map, expected unit");
  script("GET /v1/x", {body_reply(204, "")});
  EXPECT_TRUE(block(send_json_value_request("GET", velk, "/v1/x")).is_null());
}

TEST_F(JsonCallTest, OnlyWhitespaceMayFollowTheReply) {
  const VelkClient velk = client();
  script("GET /v1/x", {body_reply(200, "{\"a\":1} \r\n\t"), body_reply(200, "{\"a\":1} x")});
  EXPECT_EQ(block(send_json_value_request("GET", velk, "/v1/x")), json::parse_json_text(R"({"a":1})"));
  EXPECT_TRUE(failure_of(send_json_value_request("GET", velk, "/v1/x"))
                  .starts_with("VELK_SPEC_500_INTERNAL response deserialization failed: "));
}

TEST_F(JsonCallTest, AnotherOriginIsRefusedBeforeAnythingIsSent) {
  const VelkClient velk = client();
  EXPECT_EQ(failure_of(send_json_value_request("GET", velk, "https://elsewhere.example/v1/x")),
            "VELK_SPEC_400_VALIDATION authenticated request URL must match the configured Velk origin");
  EXPECT_EQ(peer_->server().requests().size(), 0U);
}

TEST_F(JsonCallTest, EachCallHasItsOwnRequestIdAndABodyGoesAsJson) {
  const VelkClient velk = client();
  script("POST /v1/x", {body_reply(200, "1"), body_reply(200, "2")});
  EXPECT_EQ(block(send_json_value_request("POST", velk, peer_->origin() + "/v1/x", "null")), Json(1));
  EXPECT_EQ(block(send_json_value_request("POST", velk, "v1/x")), Json(2));
  const Json sent = peer_->requests_to("POST", "/v1/x");
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_NE(PlatformPeer::header_value(sent[0], "velk-request-id"),
            PlatformPeer::header_value(sent[1], "velk-request-id"));
  EXPECT_EQ(PlatformPeer::body_text(sent[0]), "null");
  EXPECT_EQ(PlatformPeer::header_value(sent[0], "content-type"), "application/json");
  EXPECT_EQ(PlatformPeer::header_value(sent[1], "content-type"), "<0 headers>");
}

}  // namespace
}  // namespace velk::client
