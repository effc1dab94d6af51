#include <gtest/gtest.h>

#include "graph_fixtures.hpp"
#include "spec/graph/card_key.hpp"
#include "spec/graph/graph_error.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;
using graph_fixtures::kUid;

TEST(CardKeyOrder, KindThenSpaceThenNameThenVersionBytewise) {
  const CardKey ascending[] = {
      card_key(card(CardKind::Data, "zzz", "1.0.0", std::nullopt)),
      card_key(card(CardKind::Data, "aaa", "1.0.0", "aaa")),
      card_key(card(CardKind::Data, "zzz", "1.0.0", "aaa")),
      card_key(card(CardKind::Data, "zzz", "1.0.0", "bbb")),
      card_key(card(CardKind::Model, "aaa", "10.0.0", "aaa")),
      card_key(card(CardKind::Model, "aaa", "9.0.0", "aaa")),
      card_key(card(CardKind::Service, "aaa", "1.0.0", "aaa")),
      card_key(card(CardKind::Service, "aaa", "1.0.0-rc.1", "aaa")),
      card_key(card(CardKind::Source, "aaa", "1.0.0", "aaa")),
  };
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]) << i;
    EXPECT_GT(ascending[i + 1], ascending[i]) << i;
  }
}

TEST(CardKeyOrder, UidTakesNoPart) {
  EXPECT_EQ(card_key(card(CardKind::Data, "abc", "1.0.0", "team", kUid)), card_key(card(CardKind::Data, "abc")));
}

TEST(GraphErrorText, TextForms) {
  const CardRef first = card(CardKind::Data, "aaa", "1.0.0", "sss");
  const CardRef second = card(CardKind::Data, "aaa", "1.0.0", "sss", kUid);
  const std::string first_debug =
      R"(CardRef { kind: Data, name: CardName("aaa"), version: VersionBlock("1.0.0"), space: Some(SpaceName("sss")), uid: None })";
  const std::string second_debug =
      R"(CardRef { kind: Data, name: CardName("aaa"), version: VersionBlock("1.0.0"), space: Some(SpaceName("sss")), uid: Some(CardUid(")" +
      kUid + R"(")) })";
  const CardRef service = card(CardKind::Service, "svc");
  const CardRef trigger = card(CardKind::Trigger, "nightly", "2.0.0", "team", kUid);
  struct Case {
    GraphError error;
    GraphError::Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {GraphError::empty_submission_set(), GraphError::Kind::EmptySubmissionSet, "empty submission set"},
      {GraphError::space_required(), GraphError::Kind::SpaceRequired,
       "submission metadata.space is required for graph operations"},
      {GraphError::multiple_roots({}), GraphError::Kind::MultipleRoots, "multiple roots detected: []"},
      {GraphError::duplicate_identity({first, second}), GraphError::Kind::DuplicateIdentity,
       "duplicate submission identity: [" + first_debug + ", " + second_debug + "]"},
      {GraphError::dependency_cycle({first}), GraphError::Kind::DependencyCycle,
       "dependency cycle among submissions: [" + first_debug + "]"},
      {GraphError::peer_only_component("main", "spec.components[0].ref", service, trigger),
       GraphError::Kind::PeerOnlyComponent,
       "Service team/Service/svc@1.0.0 component main cannot reference peer-only card team/Trigger/nightly@2.0.0#" +
           kUid + " at spec.components[0].ref"},
      {GraphError::unbound_verifier_peer(service, card(CardKind::Verifier, "check", "1.0.0", std::nullopt)),
       GraphError::Kind::UnboundVerifierPeer,
       "Service-root bundle team/Service/svc@1.0.0 contains unbound Verifier peer <missing-space>/Verifier/check@1.0.0"},
      {GraphError::invalid_submission_spec("spec decode failed for kind Data: boom"),
       GraphError::Kind::InvalidSubmissionSpec, "invalid submission spec: spec decode failed for kind Data: boom"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(std::string(c.error.what()), c.text);
  }
}

}  // namespace
}  // namespace velk::spec
