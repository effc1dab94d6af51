#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/admin/operator_connection_calls.hpp"
#include "client/admin/principal_calls.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::replies;

constexpr std::string_view kUserId = "0190d9a0-0000-7000-8000-000000000001";

class AdminCallsTest : public testing::PlatformPeerSuite<"platform_auth+platform_principals+operator_connections"> {
 protected:
  static Principals principals() {
    return block(principals_connect(peer_->client({{"VELK_ACCESS_TOKEN", "issued-t"}})));
  }
  static OperatorConnections connections() {
    return block(operator_connections_connect(peer_->client({{"VELK_ACCESS_TOKEN", "issued-t"}})));
  }
  static std::vector<std::string> methods_to(std::string_view target) {
    std::vector<std::string> methods;
    for (const Json& request : peer_->server().requests()) {
      if (request.at("target") == target) methods.push_back(request.at("method").get<std::string>());
    }
    return methods;
  }
  static Json reply(int status, std::string body) { return Json{{"status", status}, {"body", std::move(body)}}; }
};

TEST_F(AdminCallsTest, ReadsAreResentAfterAnUnavailableServerAndCreatesAreNot) {
  const Principals handle = principals();
  const id::Uuid user = id::Uuid::parse(kUserId);
  const std::string roles_path = "/v1/principals/" + std::string(kUserId) + "/roles";
  peer_->server().script("GET " + roles_path, replies({reply(503, "")}));
  EXPECT_EQ(block(get_principal_roles(handle, user)).roles.size(), 1U);
  EXPECT_EQ(methods_to(roles_path), (std::vector<std::string>{"GET", "GET"}));

  peer_->server().script("POST /v1/principals", replies({reply(503, "")}));
  EXPECT_THROW(block(create_service_principal(handle, {"bot", {}, std::nullopt})), spec::VelkError);
  EXPECT_EQ(methods_to("/v1/principals"), std::vector<std::string>{"POST"});

  const OperatorConnections operators = connections();
  peer_->server().script("GET /v1/operator-connections", replies({reply(503, "")}));
  EXPECT_TRUE(block(list_operator_connections(operators)).empty());
  EXPECT_EQ(methods_to("/v1/operator-connections"), (std::vector<std::string>{"GET", "GET"}));
}

TEST_F(AdminCallsTest, CallsWithoutAResultTakeOnlyAnEmptyBodyOrNull) {
  const Principals handle = principals();
  const id::Uuid user = id::Uuid::parse(kUserId);
  const std::string path = "/v1/principals/" + std::string(kUserId) + "/revoke";
  peer_->server().script("POST " + path, replies({reply(200, ""), reply(200, " null\n"), reply(200, "{}")}));
  const RevokePrincipalRequest request{PrincipalKind::User, "left"};
  block(revoke_principal(handle, user, request));
  block(revoke_principal(handle, user, request));
  try {
    block(revoke_principal(handle, user, request));
    ADD_FAILURE() << "an object was taken for nothing";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_500_INTERNAL");
    EXPECT_TRUE(error.message().starts_with("response deserialization failed: ")) << error.message();
    EXPECT_EQ(error.details(), Json::object());
  }
}

TEST_F(AdminCallsTest, AnIssuedCredentialNeedsABodyAndAListOfViewsNeedsAnArray) {
  const Principals handle = principals();
  const std::string path = "/v1/principals/" + std::string(kUserId) + "/credentials";
  peer_->server().script("POST " + path, replies({reply(200, "")}));
  EXPECT_THROW(block(issue_principal_credential(handle, id::Uuid::parse(kUserId))), spec::VelkError);
  const OperatorConnections operators = connections();
  for (const std::string body : {"", "null", "{}"}) {
    peer_->server().script("GET /v1/operator-connections", replies({reply(200, body)}));
    try {
      block(list_operator_connections(operators));
      ADD_FAILURE() << "listed from " << body;
    } catch (const spec::VelkError& error) {
      EXPECT_TRUE(error.message().starts_with("response deserialization failed: ")) << error.message();
    }
  }
}

TEST_F(AdminCallsTest, AConnectionIsDisabledByIdAndNeverDeleted) {
  const OperatorConnections operators = connections();
  const OperatorConnectionView created = block(create_operator_connection(
      operators, read_create_operator_connection_text("provider: pager_duty\nname: pager\nintegration_key: k\n")));
  const OperatorConnectionView disabled = block(disable_operator_connection(operators, created.connection_id));
  EXPECT_EQ(disabled.status, OperatorConnectionStatus::Disabled);
  EXPECT_EQ(block(list_operator_connections(operators)).size(), 1U);
  EXPECT_EQ(methods_to("/v1/operator-connections/" + created.connection_id.hyphenated()),
            std::vector<std::string>{"DELETE"});
}

}  // namespace
}  // namespace velk::client
