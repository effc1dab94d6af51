#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "client/platform_call/json_call.hpp"
#include "client/registry/cards_handle.hpp"
#include "client/registry/registry_reads.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/filter/filter_parse.hpp"
#include "support/platform_peer.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using spec::CardKind;
using testing::block;
using testing::replies;
using velk::testing::velk_error_outcome_of;
using velk::testing::VelkErrorOutcome;

constexpr std::string_view kFirstUid = "01890a5d-ac96-774b-bcce-b302099a8057";
constexpr std::string_view kSecondUid = "01890a5d-ac96-774b-bcce-b302099a8058";
constexpr std::string_view kLatestCardRoute = "GET /v1/cards/Policy/team/churn-policy/latest";
constexpr std::string_view kByRefPath = "/v1/cards/by-ref";

spec::CardRef policy_ref(std::string_view version, std::optional<std::string_view> uid) {
  spec::CardRef ref;
  ref.kind = CardKind::Policy;
  ref.name = spec::CardName::parse("churn-policy");
  ref.version = spec::VersionBlock::parse(version);
  ref.space = spec::SpaceName::parse("team");
  if (uid) ref.uid = spec::CardUid::parse(*uid);
  return ref;
}

// A single-card reply of the Policy card with these metadata members.
Json card_reply(std::string_view metadata) {
  Json reply = Json::object();
  reply["status"] = 200;
  reply["body"] = R"({"card":{"kind":"Policy","metadata":)" + std::string(metadata) +
                  R"(,"spec":{}},"created_at":"2025-01-02T03:04:05Z","updated_at":"2025-01-02T03:04:05Z"})";
  return reply;
}

TEST(RegistryPathsTest, ListQueryHoldsThePresentMembersInTheirFixedOrder) {
  EXPECT_EQ(list_cards_path({}), "/v1/cards?include_prerelease=false");
  ListCardsQuery some;
  some.kind = CardKind::Model;
  some.status = CardStatus::Active;
  some.limit = 20;
  EXPECT_EQ(list_cards_path(some), "/v1/cards?kind=Model&status=active&include_prerelease=false&limit=20");
  ListCardsQuery every;
  every.cursor = "c/2";
  every.limit = -1;
  every.include_prerelease = true;
  every.filter = spec::parse_filter_query("labels.team = \"ml\"");
  every.status = CardStatus::Deleted;
  every.version_range = ">=1.0, <2";
  every.name = "churn model";
  every.space = "my space";
  every.kind = CardKind::Mcp;
  EXPECT_EQ(list_cards_path(every),
            "/v1/cards?kind=Mcp&space=my+space&name=churn+model&version_range=%3E%3D1.0%2C+%3C2&status=deleted&"
            "filter=labels.team+%3D+%22ml%22&include_prerelease=true&limit=-1&cursor=c%2F2");
}

TEST(RegistryPathsTest, NamesInPathsAreSinglePathSegments) {
  EXPECT_EQ(card_by_ref_path(CardKind::Model, "my space", "churn", "1.2.3+build.5"),
            "/v1/cards/by-ref?kind=Model&space=my%20space&name=churn&version=1.2.3%2Bbuild.5");
  EXPECT_EQ(card_latest_path(CardKind::Data, "a/b", "c?d"), "/v1/cards/Data/a%2Fb/c%3Fd/latest");
  EXPECT_EQ(card_by_uid_path(CardKind::Agent, kFirstUid), "/v1/cards/by-uid/Agent/" + std::string(kFirstUid));
  EXPECT_THROW(card_latest_path(CardKind::Data, "..", "x"), spec::VelkError);
}

TEST(CardSelectorTest, SettingAVersionKeepsTheFormAndEveryOtherMember) {
  const spec::CardSelector named =
      card_ref_with_version(spec::CardSelectorByName{CardKind::Model, "s", "n", {}}, "2.0.0");
  EXPECT_EQ(named, spec::CardSelector(spec::CardSelectorByName{CardKind::Model, "s", "n", "2.0.0"}));
  const spec::CardSelector exact =
      card_ref_with_version(spec::CardSelectorExact{policy_ref("1.0.0", kFirstUid)}, "3.1.4-rc.1");
  EXPECT_EQ(exact, spec::CardSelector(spec::CardSelectorExact{policy_ref("3.1.4-rc.1", kFirstUid)}));
  const spec::CardSelector by_uid =
      card_ref_with_version(spec::CardSelectorByUid{CardKind::Agent, "u", {}, "n", "1.0.0"}, "1.0.1");
  EXPECT_EQ(by_uid, spec::CardSelector(spec::CardSelectorByUid{CardKind::Agent, "u", {}, "n", "1.0.1"}));
}

class RegistryReadsTest : public testing::PlatformPeerSuite<"card_registry"> {
 protected:
  void SetUp() override {
    PlatformPeerSuite::SetUp();
    block(send_json_value_request("POST", client(), "/v1/cards/test/reset"));
    peer_->server().reset();
  }

  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static Cards cards() { return block(cards_connect(client())); }

  template <class Call>
  static VelkErrorOutcome outcome_of(Call call) {
    return velk_error_outcome_of(call, "success");
  }
  static VelkErrorOutcome identity_mismatch() {
    return {"VELK_REGISTRY_400_CARD_REF_UID_NOT_RESOLVABLE_HERE",
            "the server response does not match the requested Card UID identity", Json::object()};
  }
  static std::size_t requests() { return peer_->server().requests().size(); }
};

TEST_F(RegistryReadsTest, ConnectingWithAReadyTokenSendsNothing) {
  const Cards handle = cards();
  const Cards copy = handle;
  EXPECT_EQ(&copy.client(), &handle.client());
  EXPECT_EQ(requests(), 0u);
}

TEST_F(RegistryReadsTest, ListsPagesWithTheirCursor) {
  ListCardsQuery query;
  query.kind = CardKind::Policy;
  query.limit = 1;
  const ListCardsResponse first = block(cards().list(query));
  ASSERT_EQ(first.items.size(), 1u);
  EXPECT_EQ(first.items[0].card_uid, kFirstUid);
  EXPECT_EQ(first.items[0].version, "1.0.0");
  EXPECT_EQ(first.items[0].status, CardStatus::Active);
  ASSERT_EQ(first.next_cursor, "1");
  query.cursor = first.next_cursor;
  const ListCardsResponse second = block(cards().list(query));
  ASSERT_EQ(second.items.size(), 1u);
  EXPECT_EQ(second.items[0].card_uid, kSecondUid);
  EXPECT_EQ(second.next_cursor, std::nullopt);
  const Json sent = peer_->requests_to("GET", "/v1/cards");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].at("target"), "/v1/cards?kind=Policy&include_prerelease=false&limit=1&cursor=1");

  query = {};
  query.status = CardStatus::Deleted;
  EXPECT_TRUE(block(cards().list(query)).items.empty());
}

TEST_F(RegistryReadsTest, AListReplyOfAnotherShapeIsADeserializationFailure) {
  Json empty = Json::object();
  empty["status"] = 200;
  empty["body"] = "";
  peer_->server().script("GET /v1/cards", replies({empty}));
  EXPECT_EQ(outcome_of([] { block(cards().list({})); }),
            (VelkErrorOutcome{"VELK_SPEC_500_INTERNAL",
                              "response deserialization failed: invalid type: null, expected struct ListCardsResponse "
                              "at line 1 column 4",
                              Json::object()}));
}

TEST_F(RegistryReadsTest, GetsACardByEachSelectorForm) {
  const auto description = [](const spec::CardSelector& selector) {
    return block(cards().get(selector)).card.spec.get<spec::PolicySpec>().description;
  };
  EXPECT_EQ(description(spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", {}}), "second");
  EXPECT_EQ(description(spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", "1.0.0"}), "first");
  EXPECT_EQ(description(spec::CardSelectorExact{policy_ref("1.0.0", kFirstUid)}), "first");
  EXPECT_EQ(description(spec::CardSelectorExact{policy_ref("1.2.0", std::nullopt)}), "second");
  EXPECT_EQ(description(spec::CardSelectorByUid{CardKind::Policy, std::string(kSecondUid), {}, {}, {}}), "second");
  EXPECT_EQ(
      description(spec::CardSelectorByUid{CardKind::Policy, std::string(kFirstUid), "team", "churn-policy", "1.0.0"}),
      "first");
  const Json sent = peer_->requests_to("GET", kByRefPath);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].at("target"), "/v1/cards/by-ref?kind=Policy&space=team&name=churn-policy&version=1.0.0");
}

TEST_F(RegistryReadsTest, RefusesARepliedCardOfAnotherIdentity) {
  const std::string uid(kFirstUid);
  const auto get = [](spec::CardSelector selector) { return outcome_of([selector] { block(cards().get(selector)); }); };
  // Each row: the reply's metadata, the selector, whether it is refused.
  const std::tuple<std::string, spec::CardSelector, bool> cases[] = {
      {R"({"name":"churn-policy","space":"team","version":"9.9.9"})",
       spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", {}}, false},
      {R"({"name":"churn-policy","space":"team","version":"1.0.0+b"})",
       spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", "1.0.0"}, true},
      {R"({"name":"churn-policy","space":"team","version":"1.0"})",
       spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", "1.0"}, true},
      {R"({"name":"churn-policy","version":"1.0.0"})",
       spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", "1.0.0"}, true},
      {R"({"name":"churn-policy","space":"team","version":"1.0.0","uid":")" + uid + "\"}",
       spec::CardSelectorExact{policy_ref("1.0.0", std::nullopt)}, false},
      {R"({"name":"churn-policy","space":"team","version":"1.0.0"})",
       spec::CardSelectorExact{policy_ref("1.0.0", kFirstUid)}, true},
      {R"({"name":"churn-policy","space":"team","version":"1.0.0","uid":")" + std::string(kSecondUid) + "\"}",
       spec::CardSelectorExact{policy_ref("1.0.0", kFirstUid)}, true},
      {R"({"name":"churn-policy","space":"team","version":"1.0.0","uid":")" + uid + "\"}",
       spec::CardSelectorByUid{CardKind::Policy, uid, {}, "other-name", {}}, true},
      {R"({"name":"churn-policy","version":"1.0.0","uid":")" + uid + "\"}",
       spec::CardSelectorByUid{CardKind::Policy, uid, "team", {}, {}}, true},
      {R"({"name":"churn-policy","version":"1.0.0","uid":")" + uid + "\"}",
       spec::CardSelectorByUid{CardKind::Data, uid, {}, {}, {}}, true},
      {R"({"name":"churn-policy","version":"1.0.0"})", spec::CardSelectorByUid{CardKind::Policy, uid, {}, {}, {}},
       true},
  };
  for (const auto& [metadata, selector, refused] : cases) {
    peer_->server().reset();
    for (const std::string_view route :
         {kLatestCardRoute, std::string_view("GET /v1/cards/by-ref"), std::string_view("GET /v1/cards/by-uid/*")}) {
      peer_->server().script(route, replies({card_reply(metadata)}));
    }
    const std::string route = "GET /v1/cards/by-uid/" +
                              std::string(std::holds_alternative<spec::CardSelectorByUid>(selector)
                                              ? spec::card_kind_name(std::get<spec::CardSelectorByUid>(selector).kind)
                                              : "Policy") +
                              "/" + uid;
    peer_->server().script(route, replies({card_reply(metadata)}));
    const VelkErrorOutcome expected = refused ? identity_mismatch() : VelkErrorOutcome{"success", "", Json()};
    EXPECT_EQ(get(selector), expected) << metadata;
  }
}

TEST_F(RegistryReadsTest, AnExactReferenceWithoutSpaceIsRefusedBeforeAnyRequest) {
  spec::CardRef ref = policy_ref("1.0.0", std::nullopt);
  ref.space.reset();
  const VelkErrorOutcome missing_space{"VELK_REGISTRY_400_INVALID_CARD_SPEC",
                                       "exact CardRef is missing its resolved space", Json::object()};
  EXPECT_EQ(outcome_of([&] { block(cards().get(spec::CardSelectorExact{ref})); }), missing_space);
  EXPECT_EQ(outcome_of([&] { block(cards().delete_card(spec::CardSelectorExact{ref})); }), missing_space);
  EXPECT_EQ(requests(), 0u);
}

TEST_F(RegistryReadsTest, ResolvesTheLatestVersionToItsExactReference) {
  EXPECT_EQ(block(cards().resolve_latest(CardKind::Policy, "team", "churn-policy")), policy_ref("1.2.0", kSecondUid));
  const std::pair<std::string_view, VelkErrorOutcome> cases[] = {
      {R"({"name":"churn-policy","version":"1.0.0"})",
       {"VELK_REGISTRY_400_INVALID_CARD_SPEC", "server response did not contain a resolved space", Json::object()}},
      {R"({"name":"churn-policy","space":"team","version":"1.0"})",
       {"VELK_REGISTRY_400_INVALID_VERSION_BLOCK", "server response did not contain a resolved version",
        Json::object()}},
      {R"({"name":"churn-policy","space":"team"})",
       {"VELK_REGISTRY_400_INVALID_VERSION_BLOCK", "server response did not contain a resolved version",
        Json::object()}},
  };
  for (const auto& [metadata, expected] : cases) {
    peer_->server().script(kLatestCardRoute, replies({card_reply(metadata)}));
    EXPECT_EQ(outcome_of([] { block(cards().resolve_latest(CardKind::Policy, "team", "churn-policy")); }), expected)
        << metadata;
  }
}

TEST_F(RegistryReadsTest, ListsACardsStoredArtifacts) {
  const ArtifactInventoryResponse inventory = block(cards().list_artifacts(std::string(kSecondUid)));
  ASSERT_EQ(inventory.artifacts.size(), 2u);
  EXPECT_EQ(inventory.artifacts[0].relative_path, "model/weights.bin");
  EXPECT_EQ(inventory.artifacts[0].size_bytes, 1);
  EXPECT_EQ(inventory.artifacts[1].content_type, std::nullopt);
  EXPECT_TRUE(block(cards().list_artifacts(std::string(kFirstUid))).artifacts.empty());
  EXPECT_EQ(outcome_of([] { block(cards().list_artifacts("01890a5d-ac96-774b-bcce-b302099a8059")); }).code,
            "VELK_REGISTRY_404_CARD_NOT_FOUND");
}

TEST_F(RegistryReadsTest, DeletesByReferenceOrByUidCheckingFirstWhenAsked) {
  const std::string first(kFirstUid);
  const std::string second(kSecondUid);
  EXPECT_EQ(outcome_of([] {
              block(cards().delete_card(spec::CardSelectorByName{CardKind::Policy, "team", "churn-policy", {}}));
            }),
            (VelkErrorOutcome{"VELK_REGISTRY_400_VERSION_REQUIRED", "an exact version is required for this operation",
                              Json::object()}));
  EXPECT_EQ(requests(), 0u);

  // A name that does not match: the checking get fails and nothing is deleted.
  EXPECT_EQ(outcome_of([&] {
              block(cards().delete_card(spec::CardSelectorByUid{CardKind::Policy, first, {}, "other-name", {}}));
            }),
            identity_mismatch());
  EXPECT_EQ(peer_->requests_to("DELETE", "/v1/cards/by-uid/Policy/" + first).size(), 0u);

  const DeleteCardResponse checked =
      block(cards().delete_card(spec::CardSelectorByUid{CardKind::Policy, first, {}, "churn-policy", {}}));
  EXPECT_EQ(checked.card_uid, first);
  EXPECT_TRUE(checked.deleted);
  EXPECT_EQ(peer_->requests_to("GET", "/v1/cards/by-uid/Policy/" + first).size(), 2u);
  EXPECT_EQ(peer_->requests_to("DELETE", "/v1/cards/by-uid/Policy/" + first).size(), 1u);

  // An exact reference deletes by kind, space, name and version; its uid is
  // neither sent nor checked.
  peer_->server().reset();
  const DeleteCardResponse by_ref = block(cards().delete_card(spec::CardSelectorExact{policy_ref("1.2.0", kFirstUid)}));
  EXPECT_EQ(by_ref.card_uid, second);
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(peer_->requests_to("DELETE", kByRefPath).at(0).at("target"),
            "/v1/cards/by-ref?kind=Policy&space=team&name=churn-policy&version=1.2.0");
  EXPECT_EQ(outcome_of([] { block(cards().list({})); }).code, "success");
  EXPECT_TRUE(block(cards().list({})).items.empty());
}

TEST_F(RegistryReadsTest, ADeleteByUidAloneSendsOneRequestAndPassesTheReplyOn) {
  Json kept = Json::object();
  kept["status"] = 200;
  kept["body"] = R"({"card_uid":")" + std::string(kFirstUid) + R"(","deleted":false})";
  peer_->server().script("DELETE /v1/cards/by-uid/Policy/" + std::string(kFirstUid), replies({kept}));
  const DeleteCardResponse reply =
      block(cards().delete_card(spec::CardSelectorByUid{CardKind::Policy, std::string(kFirstUid), {}, {}, {}}));
  EXPECT_FALSE(reply.deleted);
  EXPECT_EQ(requests(), 1u);
}

}  // namespace
}  // namespace velk::client
