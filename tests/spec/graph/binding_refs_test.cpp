#include <gtest/gtest.h>

#include "graph_fixtures.hpp"
#include "spec/graph/binding_refs.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;

TEST(SpecRefListings, BindingListWalkOrder) {
  const CardRef verifier = card(CardKind::Verifier, "check");
  const CardRef trigger = card(CardKind::Trigger, "nightly");
  const CardRef operator_card = card(CardKind::Operator, "page");
  std::vector<VerificationBinding> bindings(2);
  bindings[0].verifier = Ref{SiblingRef{verifier}};
  bindings[0].runs_on = InlineTriggerRef{trigger};
  bindings[0].on_failure = {InlineOperatorRef{OperatorSpec{}}, InlineOperatorRef{operator_card}};
  bindings[1].verifier = Ref{PathRef{"v.yaml"}};
  std::vector<SpecRefHolder> holders;
  visit_binding_refs("spec.verified_by", bindings, [&](const SpecRefHolder& holder) { holders.push_back(holder); });
  std::vector<std::string> labels;
  for (const auto& holder : holders) labels.push_back(holder.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"spec.verified_by[0].verifier", "spec.verified_by[0].runs_on",
                                              "spec.verified_by[0].on_failure[0]", "spec.verified_by[0].on_failure[1]",
                                              "spec.verified_by[1].verifier"}));
  EXPECT_EQ(collect_spec_card_refs(holders), (std::vector<CardRef>{verifier, trigger, operator_card}));
  EXPECT_EQ(collect_spec_sibling_refs(holders), (std::vector<CardRef>{verifier}));
}

}  // namespace
}  // namespace velk::spec
