#include <gtest/gtest.h>

#include <functional>

#include "base/record/record.hpp"
#include "graph_fixtures.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/graph/service_composition.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;

using graph_fixtures::ref_json;
using graph_fixtures::sibling_json;

const CardRef kComposedService = card(CardKind::Service, "svc");
const CardRef kComposedAgent = card(CardKind::Agent, "agent");
const CardRef kComposedVerifier = card(CardKind::Verifier, "check");
const CardRef kComposedTrigger = card(CardKind::Trigger, "nightly");

const Json kVerifierSpec = {
    {"implementation",
     {{"kind", "task"}, {"spec", {{"kind", "assertion"}, {"id", "a"}, {"operator", "equals"}, {"expected", 1}}}}}};

CardSubmission composed_submission(const CardRef& ref, Json spec) {
  return {ref.kind, ref.name, ref.version, ref.space, ref.uid, std::move(spec)};
}

// Lists of components and bindings are vectors, not braced JSON: a braced
// list of one value is that value to one compiler and a one-element array to
// another.
Json json_array(const std::vector<Json>& items) {
  Json array = Json::array();
  for (const Json& item : items) array.push_back(item);
  return array;
}

Json component(const std::string& alias, Json ref, const std::vector<Json>& bindings = {}) {
  Json value = {{"alias", alias}, {"ref", std::move(ref)}};
  if (!bindings.empty()) value["verified_by"] = json_array(bindings);
  return value;
}

Json service_spec(const std::vector<Json>& components, const std::vector<Json>& bindings = {}) {
  Json spec = {{"components", json_array(components)}};
  if (!bindings.empty()) spec["verified_by"] = json_array(bindings);
  return spec;
}

std::optional<GraphError> composition_failure(const std::vector<CardSubmission>& set, const CardRef& root) {
  try {
    check_service_composition(set, root);
  } catch (const GraphError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(ServiceComposition, ComponentAliasesAndKinds) {
  struct Case {
    std::vector<Json> components;
    std::optional<std::string> failure;
  };
  const Case cases[] = {
      {{component("main", sibling_json(kComposedAgent)), component("Main", ref_json(card(CardKind::Model, "mmm"))),
        component("data", ref_json(card(CardKind::Data, "ddd"))), component("svc", sibling_json(kComposedService)),
        component("local", "trigger.yaml")},
       std::nullopt},
      {{component("main", sibling_json(kComposedAgent)), component("main", ref_json(kComposedAgent))},
       "invalid submission spec: spec.components[1].alias main repeats an earlier component alias"},
      {{component("$owner", sibling_json(kComposedAgent))},
       "invalid submission spec: spec.components[0].alias $owner is reserved for the Service's own bindings"},
      {{component("main", sibling_json(kComposedAgent)), component("cron", sibling_json(kComposedTrigger))},
       "Service team/Service/svc@1.0.0 component cron cannot reference peer-only card team/Trigger/nightly@1.0.0 at "
       "spec.components[1].ref"},
  };
  for (const Case& c : cases) {
    const auto failure =
        composition_failure({composed_submission(kComposedService, service_spec(c.components))}, kComposedService);
    EXPECT_EQ(failure ? std::optional<std::string>(failure->what()) : std::nullopt, c.failure)
        << json_array(c.components).dump();
  }
  const auto peer = composition_failure(
      {composed_submission(kComposedService, service_spec({component("cron", sibling_json(kComposedTrigger))}))},
      kComposedService);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->kind(), GraphError::Kind::PeerOnlyComponent);
  EXPECT_EQ(peer->alias(), "cron");
  EXPECT_EQ(peer->field(), "spec.components[0].ref");
  EXPECT_EQ(peer->cards(), (std::vector<CardRef>{kComposedService, kComposedTrigger}));
  for (CardKind kind : kAllCardKinds) {
    const bool peer_only = kind == CardKind::Verifier || kind == CardKind::Audit || kind == CardKind::Trigger ||
                           kind == CardKind::Operator || kind == CardKind::Source;
    EXPECT_EQ(is_peer_only_kind(kind), peer_only) << card_kind_name(kind);
  }
}

TEST(ServiceComposition, UnboundVerifierPeers) {
  const Json bound_by_component = service_spec(
      {component("main", sibling_json(kComposedAgent), {{{"verifier", sibling_json(kComposedVerifier)}}})});
  const Json bound_by_service =
      service_spec({component("main", sibling_json(kComposedAgent))}, {{{"verifier", ref_json(kComposedVerifier)}}});
  const Json unbound = service_spec({component("main", sibling_json(kComposedAgent))});
  const CardSubmission verifier = composed_submission(kComposedVerifier, kVerifierSpec);

  EXPECT_FALSE(
      composition_failure({composed_submission(kComposedService, bound_by_component), verifier}, kComposedService));
  EXPECT_FALSE(
      composition_failure({composed_submission(kComposedService, bound_by_service), verifier}, kComposedService));
  const auto failure =
      composition_failure({composed_submission(kComposedService, unbound), verifier}, kComposedService);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), GraphError::Kind::UnboundVerifierPeer);
  EXPECT_STREQ(failure->what(),
               "Service-root bundle team/Service/svc@1.0.0 contains unbound Verifier peer team/Verifier/check@1.0.0");
  // Only a Service root asks for bound Verifiers.
  EXPECT_FALSE(composition_failure({composed_submission(kComposedService, unbound), verifier}, kComposedAgent));

  // A Verifier named only by an inline judge's binding is not bound.
  const CardRef judge_verifier = card(CardKind::Verifier, "judge");
  const CardRef lonely = card(CardKind::Verifier, "lonely");
  const Json judging_spec = {{"implementation",
                              {{"kind", "task"},
                               {"spec",
                                {{"kind", "llm_judge"},
                                 {"id", "j"},
                                 {"expected", true},
                                 {"operator", "equals"},
                                 {"judge_ref",
                                  {{"prompt", sibling_json(card(CardKind::Prompt, "prompt"))},
                                   {"execution_route", {{"kind", "native"}}},
                                   {"verified_by", {{{"verifier", sibling_json(lonely)}}}}}}}}}}};
  const Json binds_both =
      service_spec({component("main", sibling_json(kComposedAgent))},
                   {{{"verifier", ref_json(kComposedVerifier)}}, {{"verifier", ref_json(judge_verifier)}}});
  const auto misplaced = composition_failure(
      {composed_submission(kComposedService, binds_both), composed_submission(judge_verifier, judging_spec),
       composed_submission(lonely, kVerifierSpec), verifier},
      kComposedService);
  ASSERT_TRUE(misplaced);
  EXPECT_EQ(misplaced->cards(), (std::vector<CardRef>{kComposedService, lonely}));
}

TEST(ServiceComposition, DecodeFailuresComeFirst) {
  const Json duplicate_aliases =
      service_spec({component("a", sibling_json(kComposedAgent)), component("a", sibling_json(kComposedAgent))});
  const auto failure = composition_failure({composed_submission(kComposedService, duplicate_aliases),
                                            composed_submission(card(CardKind::Mcp, "mcp"), Json::object())},
                                           kComposedService);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), GraphError::Kind::InvalidSubmissionSpec);
  EXPECT_EQ(failure->message().rfind("spec decode failed for kind Mcp: ", 0), 0u) << failure->message();
}

}  // namespace
}  // namespace velk::spec
