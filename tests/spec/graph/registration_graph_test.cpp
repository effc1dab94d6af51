#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "graph_fixtures.hpp"
#include "spec/graph/card_graph_builder.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/graph/service_composition.hpp"
#include "spec/graph/spec_walk.hpp"
#include "spec/graph/topological_order.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;

using graph_fixtures::sibling_json;

CardSubmission registration_submission(const CardRef& ref, Json spec) {
  return {ref.kind, ref.name, ref.version, ref.space, ref.uid, std::move(spec)};
}

// A registration read end to end: decode and walk every spec, order the
// graph, pick the root, check the composition, put the root last.
TEST(RegistrationGraph, ServiceSetInSubmissionOrder) {
  const CardRef service = card(CardKind::Service, "svc");
  const CardRef agent_mcp = card(CardKind::Mcp, "tools");
  const CardRef verifier = card(CardKind::Verifier, "check");
  const CardRef trigger = card(CardKind::Trigger, "nightly");
  const CardRef audit = card(CardKind::Audit, "audit");
  const CardRef policy = card(CardKind::Policy, "rules");
  const Json service_spec = {
      {"components",
       {{{"alias", "tools"},
         {"ref", sibling_json(agent_mcp)},
         {"verified_by", {{{"verifier", sibling_json(verifier)}, {"runs_on", sibling_json(trigger)}}}}}}},
  };
  const std::vector<CardSubmission> set = prepare_graph_submissions({
      registration_submission(service, service_spec),
      registration_submission(audit,
                              {{"policy_refs", {sibling_json(policy)}}, {"subject_refs", {sibling_json(service)}}}),
      registration_submission(agent_mcp, {{"server_name", "tools"}}),
      registration_submission(
          verifier, {{"implementation",
                      {{"kind", "task"},
                       {"spec", {{"kind", "assertion"}, {"id", "a"}, {"operator", "equals"}, {"expected", 1}}}}}}),
      registration_submission(trigger, {{"kind", "observations_ready"}}),
      registration_submission(policy, Json::object()),
  });
  const CardGraph graph = collect_card_graph(set, decode_and_list_spec_refs);
  const std::vector<CardEdge> edges = {
      {service, agent_mcp}, {service, verifier}, {service, trigger}, {audit, service}, {audit, policy}};
  EXPECT_EQ(graph.edges, edges);

  const CardGraph ordered = order_topologically(graph.nodes, graph.edges);
  EXPECT_EQ(ordered.nodes, (std::vector<CardRef>{verifier, policy, agent_mcp, trigger, service, audit}));
  // The audit references the Service, so the audit is the only card that
  // nothing references.
  EXPECT_EQ(select_root(ordered), audit);
  EXPECT_NO_THROW(check_service_composition(set, audit));
  EXPECT_EQ(place_root_last(ordered).nodes.back(), audit);
}

TEST(RegistrationGraph, ExternalAndUndecodableSpecsFailTheSet) {
  const CardRef data = card(CardKind::Data, "data");
  const CardRef external = card(CardKind::External, "other");
  try {
    collect_card_graph({registration_submission(card(CardKind::Policy, "rules"), Json::object()),
                        registration_submission(external, Json::object())},
                       decode_and_list_spec_refs);
    ADD_FAILURE() << "External accepted";
  } catch (const GraphError& error) {
    EXPECT_EQ(error.kind(), GraphError::Kind::InvalidSubmissionSpec);
    EXPECT_STREQ(error.what(),
                 "invalid submission spec: spec decode failed for kind External: External is a "
                 "forward-compatibility variant; use a named card kind");
  }
  EXPECT_THROW(collect_card_graph({registration_submission(card(CardKind::Trigger, "nightly"), {{"kind", "weekly"}})},
                                  decode_and_list_spec_refs),
               GraphError);
}

}  // namespace
}  // namespace velk::spec
