#include <gtest/gtest.h>

#include <string>

#include "base/time/rfc3339_format.hpp"
#include "client/platform_call/get_card_response.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/error/velk_error.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::replies;

constexpr std::string_view kLatestRoute = "GET /v1/cards/Policy/team/churn-policy/latest";
constexpr std::string_view kLatestPath = "/v1/cards/Policy/team/churn-policy/latest";

// A reply whose card is a Policy with that apiVersion, and `members` after it.
Json card_reply(std::string_view api_version, std::string_view members) {
  Json reply = Json::object();
  reply["status"] = 200;
  reply["body"] = R"({"card":{"apiVersion":")" + std::string(api_version) +
                  R"(","kind":"Policy","metadata":{"name":"churn-policy","version":"1.0.0"},"spec":{}})" +
                  std::string(members) + "}";
  return reply;
}

class GetCardResponseTest : public testing::PlatformPeerSuite<"card_registry"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static GetCardResponse read_card(std::string_view path) {
    return block(send_json_request<GetCardResponse>("GET", client(), path));
  }
  // The code and message of the read's failure.
  static std::string failure_of(std::string_view path) {
    try {
      read_card(path);
    } catch (const spec::VelkError& error) {
      return std::string(spec::error_code_str(error)) + " " + error.message();
    }
    return "no error";
  }
};

TEST_F(GetCardResponseTest, ReadsTheCardWithItsTypedSpecAndInstantsInUtc) {
  const GetCardResponse latest = read_card(kLatestPath);
  EXPECT_EQ(latest.card.kind, spec::CardKind::Policy);
  EXPECT_EQ(latest.card.metadata.name.text(), "churn-policy");
  ASSERT_TRUE(latest.card.spec.holds<spec::PolicySpec>());
  EXPECT_EQ(latest.card.spec.get<spec::PolicySpec>().description, "second");
  EXPECT_EQ(time::rfc3339_z_text(latest.created_at), "2025-02-03T02:05:06.500Z");
  EXPECT_EQ(time::rfc3339_z_text(latest.updated_at), "2025-02-04T00:00:00Z");

  const GetCardResponse by_ref = read_card("/v1/cards/by-ref?kind=Policy&space=team&name=churn-policy&version=1.0.0");
  EXPECT_EQ(by_ref.card.spec.get<spec::PolicySpec>().description, "first");
  const GetCardResponse by_uid = read_card("/v1/cards/by-uid/Policy/01890a5d-ac96-774b-bcce-b302099a8058");
  EXPECT_EQ(by_uid.card.spec.get<spec::PolicySpec>().description, "second");
  EXPECT_EQ(time::rfc3339_z_text(by_uid.created_at), "2025-02-03T02:05:06.500Z");
}

TEST_F(GetCardResponseTest, MembersItDoesNotDefineAreSkipped) {
  peer_->server().script(kLatestRoute,
                         replies({card_reply("velk/v1", R"(,"etag":[1,{"a":null}],"created_at":"2025-01-02T03:04:05Z",)"
                                                        R"("updated_at":"2025-01-02T03:04:06+01:00","owner":"x")")}));
  const GetCardResponse read = read_card(kLatestPath);
  EXPECT_EQ(time::rfc3339_z_text(read.updated_at), "2025-01-02T02:04:06Z");
}

TEST_F(GetCardResponseTest, AFaultyReplyFailsAsADeserializationError) {
  struct Case {
    Json reply;
    std::string message;
  };
  const Case cases[] = {
      {card_reply("velk/v1", R"(,"created_at":"2025-01-02T03:04:05Z")"), "missing field `updated_at`"},
      {card_reply("velk/v2", R"(,"created_at":"2025-01-02T03:04:05Z","updated_at":"2025-01-02T03:04:05Z")"),
       "expected apiVersion velk/v1, got velk/v2"},
      {card_reply("velk/v1", R"(,"created_at":"yesterday","updated_at":"2025-01-02T03:04:05Z")"),
       "input contains invalid characters"},
      {card_reply("velk/v1", R"(,"created_at":"2025-01-02T03:04:05Z","updated_at":null)"),
       "invalid type: null, expected an RFC 3339 formatted date and time string"},
      {Json{{"status", 204}, {"body", ""}}, "invalid type: null, expected struct GetCardResponse"},
  };
  for (const Case& c : cases) {
    peer_->server().script(kLatestRoute, replies({c.reply}));
    const std::string failure = failure_of(kLatestPath);
    EXPECT_TRUE(failure.starts_with("VELK_SPEC_500_INTERNAL response deserialization failed: " + c.message)) << failure;
  }
}

TEST_F(GetCardResponseTest, AnAbsentCardIsTheRegistrysRefusal) {
  EXPECT_EQ(failure_of("/v1/cards/Policy/team/no-such-card/latest").substr(0, 33), "VELK_REGISTRY_404_CARD_NOT_FOUND ");
}

}  // namespace
}  // namespace velk::client
