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

Json ref_json(const CardRef& ref) { return record::write_value(ref); }
Json sibling_json(const CardRef& ref) { return {{"sibling", ref_json(ref)}}; }

const CardRef kService = card(CardKind::Service, "svc");
const CardRef kAgent = card(CardKind::Agent, "agent");
const CardRef kVerifier = card(CardKind::Verifier, "check");
const CardRef kTrigger = card(CardKind::Trigger, "nightly");

const Json kVerifierSpec = {
    {"implementation",
     {{"kind", "task"}, {"spec", {{"kind", "assertion"}, {"id", "a"}, {"operator", "equals"}, {"expected", 1}}}}}};

CardSubmission submission(const CardRef& ref, Json spec) {
  return {ref.kind, ref.name, ref.version, ref.space, ref.uid, std::move(spec)};
}

Json component(const std::string& alias, Json ref, Json bindings = Json::array()) {
  Json value = {{"alias", alias}, {"ref", std::move(ref)}};
  if (!bindings.empty()) value["verified_by"] = std::move(bindings);
  return value;
}

Json service_spec(Json components, Json bindings = Json::array()) {
  Json spec = {{"components", std::move(components)}};
  if (!bindings.empty()) spec["verified_by"] = std::move(bindings);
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
    Json components;
    std::optional<std::string> failure;
  };
  const Case cases[] = {
      {{component("main", sibling_json(kAgent)), component("Main", ref_json(card(CardKind::Model, "mmm"))),
        component("data", ref_json(card(CardKind::Data, "ddd"))), component("svc", sibling_json(kService)),
        component("local", "trigger.yaml")},
       std::nullopt},
      {{component("main", sibling_json(kAgent)), component("main", ref_json(kAgent))},
       "invalid submission spec: spec.components[1].alias main repeats an earlier component alias"},
      {{component("$owner", sibling_json(kAgent))},
       "invalid submission spec: spec.components[0].alias $owner is reserved for the Service's own bindings"},
      {{component("main", sibling_json(kAgent)), component("cron", sibling_json(kTrigger))},
       "Service team/Service/svc@1.0.0 component cron cannot reference peer-only card team/Trigger/nightly@1.0.0 at "
       "spec.components[1].ref"},
  };
  for (const Case& c : cases) {
    const auto failure = composition_failure({submission(kService, service_spec(c.components))}, kService);
    EXPECT_EQ(failure ? std::optional<std::string>(failure->what()) : std::nullopt, c.failure) << c.components.dump();
  }
  const auto peer = composition_failure(
      {submission(kService, service_spec({component("cron", sibling_json(kTrigger))}))}, kService);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->kind(), GraphError::Kind::PeerOnlyComponent);
  EXPECT_EQ(peer->alias(), "cron");
  EXPECT_EQ(peer->field(), "spec.components[0].ref");
  EXPECT_EQ(peer->cards(), (std::vector<CardRef>{kService, kTrigger}));
  for (CardKind kind : kAllCardKinds) {
    const bool peer_only = kind == CardKind::Verifier || kind == CardKind::Audit || kind == CardKind::Trigger ||
                           kind == CardKind::Operator || kind == CardKind::Source;
    EXPECT_EQ(is_peer_only_kind(kind), peer_only) << card_kind_name(kind);
  }
}

TEST(ServiceComposition, UnboundVerifierPeers) {
  const Json bound_by_component = service_spec({component("main", sibling_json(kAgent), {{{"verifier", sibling_json(kVerifier)}}})});
  const Json bound_by_service = service_spec({component("main", sibling_json(kAgent))}, {{{"verifier", ref_json(kVerifier)}}});
  const Json unbound = service_spec({component("main", sibling_json(kAgent))});
  const CardSubmission verifier = submission(kVerifier, kVerifierSpec);

  EXPECT_FALSE(composition_failure({submission(kService, bound_by_component), verifier}, kService));
  EXPECT_FALSE(composition_failure({submission(kService, bound_by_service), verifier}, kService));
  const auto failure = composition_failure({submission(kService, unbound), verifier}, kService);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), GraphError::Kind::UnboundVerifierPeer);
  EXPECT_STREQ(failure->what(),
               "Service-root bundle team/Service/svc@1.0.0 contains unbound Verifier peer team/Verifier/check@1.0.0");
  // Only a Service root asks for bound Verifiers.
  EXPECT_FALSE(composition_failure({submission(kService, unbound), verifier}, kAgent));

  // A Verifier named only by an inline judge's binding is not bound.
  const CardRef judge_verifier = card(CardKind::Verifier, "judge");
  const CardRef lonely = card(CardKind::Verifier, "lonely");
  const Json judging_spec = {
      {"implementation",
       {{"kind", "task"},
        {"spec", {{"kind", "llm_judge"}, {"id", "j"}, {"expected", true}, {"operator", "equals"},
                  {"judge_ref", {{"prompt", sibling_json(card(CardKind::Prompt, "prompt"))},
                                 {"execution_route", {{"kind", "native"}}},
                                 {"verified_by", {{{"verifier", sibling_json(lonely)}}}}}}}}}}};
  const Json binds_both = service_spec({component("main", sibling_json(kAgent))},
                                       {{{"verifier", ref_json(kVerifier)}}, {{"verifier", ref_json(judge_verifier)}}});
  const auto misplaced = composition_failure(
      {submission(kService, binds_both), submission(judge_verifier, judging_spec), submission(lonely, kVerifierSpec),
       verifier},
      kService);
  ASSERT_TRUE(misplaced);
  EXPECT_EQ(misplaced->cards(), (std::vector<CardRef>{kService, lonely}));
}

TEST(ServiceComposition, DecodeFailuresComeFirst) {
  const Json duplicate_aliases = service_spec({component("a", sibling_json(kAgent)), component("a", sibling_json(kAgent))});
  const auto failure = composition_failure(
      {submission(kService, duplicate_aliases), submission(card(CardKind::Mcp, "mcp"), Json::object())}, kService);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), GraphError::Kind::InvalidSubmissionSpec);
  EXPECT_EQ(failure->message().rfind("spec decode failed for kind Mcp: ", 0), 0u) << failure->message();
}

}  // namespace
}  // namespace velk::spec
