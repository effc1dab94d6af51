#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/platform_call/json_call.hpp"
#include "client/registry/hydration_graph.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "support/platform_peer.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using testing::block;
using velk::testing::velk_error_outcome_of;
using velk::testing::VelkErrorOutcome;

// Policy cards of the space "team": their reference values and envelopes.
struct GraphCard {
  std::string name;
  std::string uid;  // empty: none
  std::string version = "1.0.0";

  Json ref() const {
    Json value = Json::object({{"kind", "Policy"}, {"name", name}, {"version", version}, {"space", "team"}});
    if (!uid.empty()) value["uid"] = uid;
    return value;
  }
};

const GraphCard kA{"card-a", "01890a5d-ac96-774b-bcce-b302099a8a01"};
const GraphCard kB{"card-b", "01890a5d-ac96-774b-bcce-b302099a8a02"};
const GraphCard kC{"card-c", "01890a5d-ac96-774b-bcce-b302099a8a03"};

// A relationship to `target` under `alias` (none: the default alias).
Json relation(const Json& target, std::optional<std::string> alias) {
  Json value = Json::object({{"ref", target}});
  if (alias) value["alias"] = *alias;
  return value;
}

Json stored(const GraphCard& card, Json relationships, Json artifacts = Json::array()) {
  Json metadata = Json::object({{"name", card.name}, {"version", card.version}, {"space", "team"}});
  if (!card.uid.empty()) metadata["uid"] = card.uid;
  return Json::object({{"card", Json::object({{"apiVersion", "velk/v1"},
                                              {"kind", "Policy"},
                                              {"metadata", metadata},
                                              {"spec", Json::object({{"description", card.name}})},
                                              {"relationships", std::move(relationships)}})},
                       {"artifacts", std::move(artifacts)}});
}

Json outbound(std::initializer_list<Json> relations) { return Json::object({{"outbound_refs", Json(relations)}}); }

spec::CardSelector exact(const GraphCard& card) {
  return spec::CardSelectorExact{record::read_from_value<spec::CardRef>(card.ref())};
}

class HydrationGraphTest
    : public testing::PlatformPeerSuite<"card_registry+card_registry_downloads+card_registry_graph"> {
 protected:
  void SetUp() override {
    PlatformPeerSuite::SetUp();
    block(send_json_value_request("POST", client(), "/v1/cards/test/reset"));
    peer_->server().reset();
  }

  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }

  static void store(std::initializer_list<Json> cards) {
    const Json body = Json::object({{"cards", Json(cards)}});
    block(send_json_value_request("POST", client(), "/v1/cards/test/graph", body.dump()));
    peer_->server().reset();
  }

  static HydrationGraph walk(const spec::CardSelector& root) {
    const VelkClient walker = client();
    return block(walk_hydration_graph(walker, root));
  }

  // The names of the cards fetched by reference, in request order.
  static std::vector<std::string> fetched_names() {
    std::vector<std::string> names;
    for (const Json& request : peer_->requests_to("GET", "/v1/cards/by-ref")) {
      const std::string target = request["target"];
      const std::size_t start = target.find("name=") + 5;
      names.push_back(target.substr(start, target.find('&', start) - start));
    }
    return names;
  }
};

std::vector<std::string> node_keys(const HydrationGraph& graph) {
  std::vector<std::string> keys;
  for (const HydrationNode& node : graph.nodes) keys.push_back(spec::fmt_card_ref(node.ref));
  return keys;
}

TEST_F(HydrationGraphTest, ARootWithoutRelationshipsIsOneCardAliasedRoot) {
  store({stored(kA, Json::object())});
  const spec::CardSelector latest = spec::CardSelectorByName{spec::CardKind::Policy, "team", "card-a", std::nullopt};
  const HydrationGraph graph = walk(latest);
  ASSERT_EQ(graph.nodes.size(), 1U);
  EXPECT_EQ(graph.root, record::read_from_value<spec::CardRef>(kA.ref()));
  EXPECT_EQ(graph.nodes[0].aliases, (std::set<std::string>{"root"}));
  // The latest version is resolved first, then fetched by its exact reference.
  EXPECT_EQ(peer_->requests_to("GET", "/v1/cards/Policy/team/card-a/latest").size(), 1U);
  EXPECT_EQ(fetched_names(), (std::vector<std::string>{"card-a"}));
  EXPECT_EQ(peer_->requests_to("GET", "/v1/cards/" + kA.uid + "/artifacts").size(), 1U);
}

TEST_F(HydrationGraphTest, ADiamondFetchesEachCardOnceLastListedFirst) {
  // A -> B (b-first), A -> C, C -> B (b-second); B holds one artifact.
  const Json artifact = Json::parse(
      R"([{"relative_path":"m.bin","sha256":"47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=","size_bytes":0,"content_type":null}])");
  store({stored(kA, outbound({relation(kB.ref(), "b-first"), relation(kC.ref(), std::nullopt)})),
         stored(kB, Json::object(), artifact), stored(kC, outbound({relation(kB.ref(), "b-second")}))});
  const HydrationGraph graph = walk(exact(kA));
  EXPECT_EQ(fetched_names(), (std::vector<std::string>{"card-a", "card-c", "card-b"}));
  EXPECT_EQ(node_keys(graph),
            (std::vector<std::string>{"team/Policy/card-a@1.0.0#" + kA.uid, "team/Policy/card-b@1.0.0#" + kB.uid,
                                      "team/Policy/card-c@1.0.0#" + kC.uid}));
  EXPECT_EQ(graph.nodes[0].aliases, (std::set<std::string>{"root"}));
  EXPECT_EQ(graph.nodes[1].aliases, (std::set<std::string>{"b-first", "b-second"}));
  EXPECT_EQ(graph.nodes[2].aliases, (std::set<std::string>{"team-Policy-card-c-1.0.0"}));
  ASSERT_EQ(graph.nodes[1].artifacts.size(), 1U);
  EXPECT_EQ(graph.nodes[1].artifacts[0].relative_path, "m.bin");
  EXPECT_EQ(graph.nodes[1].card.metadata.name.text(), "card-b");
}

TEST_F(HydrationGraphTest, OneCardUnderTwoAliasesIsFetchedOnce) {
  store({stored(kA, outbound({relation(kB.ref(), "a"), relation(kB.ref(), "b")})), stored(kB, Json::object())});
  const HydrationGraph graph = walk(exact(kA));
  EXPECT_EQ(fetched_names(), (std::vector<std::string>{"card-a", "card-b"}));
  EXPECT_EQ(graph.nodes[1].aliases, (std::set<std::string>{"a", "b"}));
}

TEST_F(HydrationGraphTest, RefusesGraphsItCannotCloseSafely) {
  GraphCard b_without_uid = kB;
  b_without_uid.uid.clear();
  GraphCard with_build = kB;
  with_build.version = "1.0.0+b7";
  const Json a_ref = Json::object({{"card_ref", kA.ref()}});
  const Json b_ref = Json::object({{"card_ref", kB.ref()}});
  struct Case {
    std::string name;
    std::vector<Json> cards;
    VelkErrorOutcome outcome;
  };
  const std::string code = "VELK_REGISTRY_400_INVALID_CARD_SPEC";
  const std::vector<Case> cases = {
      {"two cards relating to each other",
       {stored(kA, outbound({relation(kB.ref(), "b")})), stored(kB, outbound({relation(kA.ref(), "a")}))},
       {code, "card relationship graph contains a cycle", a_ref}},
      {"a card relating to itself",
       {stored(kA, outbound({relation(kB.ref(), "b")})), stored(kB, outbound({relation(kB.ref(), "self")}))},
       {code, "card relationship graph contains a cycle", b_ref}},
      {"one alias for two cards",
       {stored(kA, outbound({relation(kB.ref(), "model"), relation(kC.ref(), "model")})), stored(kB, Json::object()),
        stored(kC, Json::object())},
       {code, "relationship aliases identify conflicting Cards", Json::object({{"alias", "model"}})}},
      {"the root's alias for another card",
       {stored(kA, outbound({relation(kB.ref(), "root")})), stored(kB, Json::object())},
       {code, "relationship aliases identify conflicting Cards", Json::object({{"alias", "root"}})}},
      {"an unsafe alias",
       {stored(kA, outbound({relation(kB.ref(), "../b")})), stored(kB, Json::object())},
       {code, "relationship alias is not a safe bundle path", Json::object({{"alias", "../b"}})}},
      {"a default alias holding build metadata",
       {stored(kA, outbound({relation(with_build.ref(), std::nullopt)})), stored(with_build, Json::object())},
       {code, "relationship alias is not a safe bundle path",
        Json::object({{"alias", "team-Policy-card-b-1.0.0+b7"}})}},
      {"untyped outbound relationships",
       {stored(kA, Json::object({{"outbound", {"team/Policy/card-b@1.0.0"}}}))},
       {code, "server returned untyped outbound relationships; graph closure is unsafe", a_ref}},
      {"a reference without UID answered with one",
       {stored(kA, outbound({relation(b_without_uid.ref(), "b")})), stored(kB, Json::object())},
       {code, "related Card response did not match its exact reference",
        Json::object({{"card_ref", b_without_uid.ref()}})}},
      {"a reference and a reply both without UID",
       {stored(kA, outbound({relation(b_without_uid.ref(), "b")})), stored(b_without_uid, Json::object())},
       {code, "hydration requires UID-bearing relationship references",
        Json::object({{"card_ref", b_without_uid.ref()}})}},
  };
  for (const Case& c : cases) {
    SetUp();
    const Json body = Json::object({{"cards", Json(c.cards)}});
    block(send_json_value_request("POST", client(), "/v1/cards/test/graph", body.dump()));
    EXPECT_EQ(velk_error_outcome_of([&] { walk(exact(kA)); }, "walked"), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace velk::client
