#include <gtest/gtest.h>

#include "base/json/json_reader.hpp"
#include "client/admin/trusted_issuer_calls.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;

TrustedIssuerPayload issuer_payload(std::string issuer) {
  TrustedIssuerPayload payload;
  payload.issuer = std::move(issuer);
  payload.expected_audience = "velk";
  payload.client_id = "ci";
  payload.client_auth = IssuerClientAuth::PrivateKeyJwt;
  payload.claim_mapping.subject = "sub";
  return payload;
}

spec::CardRef service_card() {
  return record::read_from_text<spec::CardRef>(R"({"kind":"Service","name":"ingestor","version":"1.2.3"})");
}

// The reader's failure for the text, or "read".
template <class T>
std::string read_failure(std::string_view text) {
  try {
    record::read_from_text<T>(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(TrustedIssuerRecordsTest, PayloadsWriteTheirMembersInOrderWithTheirAbsentForms) {
  TrustedIssuerPayload bare = issuer_payload("https://issuer.example");
  EXPECT_EQ(record::write_text(bare),
            R"({"issuer":"https://issuer.example","expected_audience":"velk","client_id":"ci",)"
            R"("client_auth":"PrivateKeyJwt","client_secret":null,"claim_mapping":{"subject":"sub"},)"
            R"("group_role_map":{},"principal_kind":"workload","jwks_ttl_secs":null})");
  TrustedIssuerPayload full = issuer_payload("https://issuer.example");
  full.client_auth = IssuerClientAuth::SecretBasic;
  full.client_secret = net::SensitiveText("s3cret");
  full.claim_mapping.email = "email";
  full.group_role_map = {{"ops", {"admin", "viewer"}}};
  full.default_roles = {"viewer"};
  full.jwks_ttl_secs = 60;
  EXPECT_EQ(record::write_text(full),
            R"({"issuer":"https://issuer.example","expected_audience":"velk","client_id":"ci",)"
            R"("client_auth":"SecretBasic","client_secret":"s3cret","claim_mapping":{"subject":"sub","email":"email"},)"
            R"("group_role_map":{"ops":["admin","viewer"]},"default_roles":["viewer"],"principal_kind":"workload",)"
            R"("jwks_ttl_secs":60})");
  WorkloadBindingPayload binding{"https://issuer.example", "system:sa", std::nullopt, service_card()};
  EXPECT_EQ(record::write_text(binding), R"({"issuer":"https://issuer.example","subject":"system:sa","audience":null,)"
                                         R"("card_ref":{"kind":"Service","name":"ingestor","version":"1.2.3"}})");
}

TEST(TrustedIssuerRecordsTest, ViewsAreReadStrictly) {
  const std::string view =
      R"({"issuer":"i","jwks_uri":"j","expected_audience":"a","client_id":"c","client_auth":"Public",)"
      R"("principal_kind":"workload","jwks_ttl_secs":-5,"claim_mapping":{"subject":"s","email":null},)"
      R"("group_role_map":{"g":["r"]},"default_roles":[]})";
  const TrustedIssuerView read = record::read_from_text<TrustedIssuerView>(view);
  EXPECT_EQ(read.jwks_ttl_secs, -5);
  EXPECT_EQ(read.claim_mapping, (ClaimMappingPayload{"s", std::nullopt, std::nullopt}));
  EXPECT_EQ(read.group_role_map, (GroupRoleMap{{"g", {"r"}}}));
  std::string without_jwks = view;
  without_jwks.replace(without_jwks.find(R"("jwks_uri":"j",)"), 15, "");
  EXPECT_TRUE(read_failure<TrustedIssuerView>(without_jwks).starts_with("missing field `jwks_uri`"))
      << read_failure<TrustedIssuerView>(without_jwks);
  std::string with_extra = view;
  with_extra.insert(1, R"("created_at":"now",)");
  EXPECT_TRUE(read_failure<TrustedIssuerView>(with_extra).starts_with("unknown field `created_at`"))
      << read_failure<TrustedIssuerView>(with_extra);
  std::string too_large = view;
  too_large.replace(too_large.find("-5"), 2, "9223372036854775808");
  EXPECT_NE(read_failure<TrustedIssuerView>(too_large), "read");
  EXPECT_TRUE(
      read_failure<TrustedIssuerView>("7").starts_with("invalid type: integer `7`, expected struct TrustedIssuerView"))
      << read_failure<TrustedIssuerView>("7");
  const WorkloadBindingView binding = record::read_from_text<WorkloadBindingView>(
      R"({"issuer":"i","subject":"s","card_ref":["Service","ingestor","1.2.3"]})");
  EXPECT_EQ(binding.audience, std::nullopt);
  EXPECT_EQ(binding.card_ref, service_card());
}

class TrustedIssuerCallsTest : public testing::PlatformPeerSuite<"platform_auth+platform_admin"> {};

TEST_F(TrustedIssuerCallsTest, IssuersAndBindingsAreRegisteredListedAndRemoved) {
  const VelkClient client = peer_->client({{"VELK_ACCESS_TOKEN", "admin-token"}});
  TrustedIssuerPayload payload = issuer_payload("https://issuer.example/a b");
  payload.client_auth = IssuerClientAuth::SecretPost;
  payload.client_secret = net::SensitiveText("s3cret");
  const TrustedIssuerView registered = block(register_trusted_issuer(client, payload));
  EXPECT_EQ(registered.jwks_uri, "https://issuer.example/a b/.well-known/jwks.json");
  EXPECT_EQ(registered.default_roles, std::vector<std::string>{"viewer"});
  EXPECT_EQ(block(list_trusted_issuers(client)), std::vector<TrustedIssuerView>{registered});

  const WorkloadBindingView bound = block(
      create_workload_binding(client, WorkloadBindingPayload{payload.issuer, "system:sa", "gandrel", service_card()}));
  EXPECT_EQ(bound.audience, "gandrel");
  EXPECT_EQ(block(list_workload_bindings(client, payload.issuer, std::nullopt)).size(), 1U);
  EXPECT_EQ(block(list_workload_bindings(client, std::nullopt, "nobody")).size(), 0U);
  try {
    block(remove_trusted_issuer(client, payload.issuer, false));
    ADD_FAILURE() << "removed with live bindings";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_409_CONFLICT");
  }
  block(remove_workload_binding(client, payload.issuer, "system:sa"));
  block(remove_trusted_issuer(client, payload.issuer, true));
  EXPECT_TRUE(block(list_trusted_issuers(client)).empty());

  std::vector<std::string> targets;
  for (const Json& request : peer_->server().requests()) {
    targets.push_back(request.at("method").get<std::string>() + " " + request.at("target").get<std::string>());
  }
  EXPECT_EQ(targets[3], "GET /v1/admin/workload-bindings?issuer=https%3A%2F%2Fissuer.example%2Fa+b");
  EXPECT_EQ(targets.back(), "GET /v1/admin/trusted-issuers");
  EXPECT_EQ(targets[targets.size() - 2],
            "DELETE /v1/admin/trusted-issuers?issuer=https%3A%2F%2Fissuer.example%2Fa+b&cascade=true");
  const Json posted = peer_->requests_to("POST", "/v1/admin/trusted-issuers").at(0);
  EXPECT_NE(PlatformPeer::body_text(posted).find(R"("client_secret":"s3cret")"), std::string::npos);
}

}  // namespace
}  // namespace velk::client
