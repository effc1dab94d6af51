#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "graph_fixtures.hpp"
#include "spec/graph/relationship_projection.hpp"
#include "spec/graph/spec_walk.hpp"
#include "spec/graph/verification_bindings.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;
using graph_fixtures::kUid;

using graph_fixtures::ref_json;
using graph_fixtures::sibling_json;

const CardRef kCheckedAgent = card(CardKind::Agent, "agent");
const CardRef kCheckedModel = card(CardKind::Model, "model", "1.0.0", "team", kUid);

TEST(DecodedSpecListings, ByForm) {
  const CardSpec spec = parse_card_spec(
      CardKind::Mcp,
      {{"server_name", "tools"},
       {"tool_refs", {sibling_json(kCheckedAgent), ref_json(kCheckedModel), "tools/a.yaml", ref_json(kCheckedModel)}}});
  EXPECT_EQ(collect_spec_card_refs(spec), (std::vector<CardRef>{kCheckedAgent, kCheckedModel, kCheckedModel}));
  EXPECT_EQ(collect_spec_sibling_refs(spec), (std::vector<CardRef>{kCheckedAgent}));
  EXPECT_EQ(collect_spec_path_refs(spec), (std::vector<std::string>{"tools/a.yaml"}));

  const CardSpec policy = parse_card_spec(CardKind::Policy, Json::object());
  EXPECT_TRUE(collect_spec_card_refs(policy).empty());
  EXPECT_TRUE(collect_spec_path_refs(policy).empty());
  EXPECT_TRUE(collect_spec_sibling_refs(policy).empty());
}

TEST(DecodedSpecChecks, ServiceBindingsAndProjection) {
  const CardRef verifier = card(CardKind::Verifier, "check");
  const Json spec_json = {
      {"components",
       {{{"alias", "primary"},
         {"ref", sibling_json(kCheckedAgent)},
         {"verified_by", {{{"verifier", ref_json(verifier)}}}}},
        {{"alias", "replica"}, {"ref", ref_json(kCheckedAgent)}, {"verified_by", {{{"verifier", ref_json(verifier)}}}}},
        {{"alias", "local"}, {"ref", "agents/local.yaml"}}}},
      {"verified_by", {{{"verifier", ref_json(verifier)}}, {{"verifier", sibling_json(verifier)}}}},
  };
  const CardSpec spec = parse_card_spec(CardKind::Service, spec_json);

  // The same Verifier in three locations is one repeat, in the Service's own list.
  const std::vector<VelkError> findings =
      check_verification_bindings(binding_locations(collect_verification_refs(spec)));
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].message(), "duplicate spec.verified_by Verifier team/Verifier/check@1.0.0");
  EXPECT_EQ(findings[0].details()["field"], "spec.verified_by[1]");

  const Relationships projected = project_relationships(spec);
  EXPECT_EQ(projected.outbound_refs, (std::vector<std::string>{"team/Agent/agent@1.0.0", "team/Verifier/check@1.0.0"}));
  const std::vector<CardRelationship> outbound = {
      {kCheckedAgent, "primary"}, {kCheckedAgent, "replica"}, {verifier, std::nullopt}};
  EXPECT_EQ(projected.outbound, outbound);
}

}  // namespace
}  // namespace velk::spec
