#include <gtest/gtest.h>

#include "graph_fixtures.hpp"
#include "spec/graph/relationship_projection.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;
using graph_fixtures::kUid;

TEST(ProjectRelationships, NoReferences) { EXPECT_EQ(project_relationships({}, {}), Relationships{}); }

TEST(ProjectRelationships, SortedBytewiseWithoutRepeats) {
  const CardRef model = card(CardKind::Model, "mmm");
  const CardRef data = card(CardKind::Data, "aaa");
  const CardRef data_with_uid = card(CardKind::Data, "aaa", "1.0.0", "team", kUid);
  const CardRef data_other_space = card(CardKind::Data, "aaa", "1.0.0", "alpha");
  const CardRef data_no_space = card(CardKind::Data, "aaa", "1.0.0", std::nullopt);
  const Relationships projected =
      project_relationships({model, data_with_uid, data, data, data_other_space, data_no_space, model}, {});
  EXPECT_EQ(projected.outbound_refs,
            (std::vector<std::string>{"<missing-space>/Data/aaa@1.0.0", "alpha/Data/aaa@1.0.0", "team/Data/aaa@1.0.0",
                                      "team/Data/aaa@1.0.0#" + kUid, "team/Model/mmm@1.0.0"}));
  const std::vector<CardRelationship> outbound = {{data_no_space, std::nullopt},
                                                  {data_other_space, std::nullopt},
                                                  {data, std::nullopt},
                                                  {data_with_uid, std::nullopt},
                                                  {model, std::nullopt}};
  EXPECT_EQ(projected.outbound, outbound);
  EXPECT_TRUE(projected.inbound.empty());
  EXPECT_TRUE(projected.inbound_refs.empty());
}

TEST(ProjectRelationships, ServiceComponentsGiveAliases) {
  const CardRef agent = card(CardKind::Agent, "agent");
  const CardRef agent_with_uid = card(CardKind::Agent, "agent", "1.0.0", "team", kUid);
  const CardRef model = card(CardKind::Model, "model");
  const std::vector<ComponentRefHolder> components = {
      {"primary", named_card_holder("spec.components[0].ref", SpecRefHolder::Form::Sibling, agent)},
      {"local", path_holder("spec.components[1].ref", "agent.yaml")},
      {"replica", named_card_holder("spec.components[2].ref", SpecRefHolder::Form::Card, agent)},
      {"pinned", named_card_holder("spec.components[3].ref", SpecRefHolder::Form::Card, agent_with_uid)},
  };
  const Relationships projected = project_relationships({agent, agent, model, agent_with_uid}, components);
  EXPECT_EQ(
      projected.outbound_refs,
      (std::vector<std::string>{"team/Agent/agent@1.0.0", "team/Agent/agent@1.0.0#" + kUid, "team/Model/model@1.0.0"}));
  const std::vector<CardRelationship> outbound = {
      {agent, "primary"}, {agent, "replica"}, {agent_with_uid, "pinned"}, {model, std::nullopt}};
  EXPECT_EQ(projected.outbound, outbound);
}

}  // namespace
}  // namespace velk::spec
