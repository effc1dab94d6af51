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

TEST(GraphErrorCatalogue, EachFailureBecomesItsPlatformError) {
  const CardRef data = card(CardKind::Data, "aaa", "1.0.0", "sss");
  const CardRef model = card(CardKind::Model, "mmm", "2.0.0", std::nullopt, kUid);
  const CardRef service = card(CardKind::Service, "svc");
  const std::string data_object = R"({"kind":"Data","name":"aaa","version":"1.0.0","space":"sss"})";
  const std::string model_object = R"({"kind":"Model","name":"mmm","version":"2.0.0","uid":")" + kUid + R"("})";
  const std::string service_object = R"({"kind":"Service","name":"svc","version":"1.0.0","space":"team"})";
  const struct {
    GraphError error;
    std::string_view code;
    std::string details;
  } cases[] = {
      {GraphError::dependency_cycle({data, model}), "VELK_REGISTRY_400_DEPENDENCY_CYCLE",
       R"({"participants":[)" + data_object + "," + model_object + "]}"},
      {GraphError::peer_only_component("main", "spec.components[0].ref", service, model),
       "VELK_SPEC_400_INVALID_SERVICE_COMPONENT_KIND",
       R"({"service":)" + service_object + R"(,"alias":"main","component_ref":)" + model_object +
           R"(,"field":"spec.components[0].ref"})"},
      {GraphError::unbound_verifier_peer(service, data), "VELK_SPEC_400_UNBOUND_VERIFIER_PEER",
       R"({"root":)" + service_object + R"(,"peer":)" + data_object + R"(,"binding_owner_kinds":["Service","Agent"]})"},
      {GraphError::multiple_roots({data, model}), "VELK_LOADER_400_INVALID_ENVELOPE", ""},
      {GraphError::empty_submission_set(), "VELK_LOADER_400_INVALID_ENVELOPE", ""},
      {GraphError::space_required(), "VELK_LOADER_400_INVALID_ENVELOPE", ""},
      {GraphError::duplicate_identity({data}), "VELK_LOADER_400_INVALID_ENVELOPE", ""},
      {GraphError::invalid_submission_spec("boom"), "VELK_LOADER_400_INVALID_ENVELOPE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.text());
    const VelkError error = c.error.to_velk_error();
    EXPECT_EQ(error_code_str(error), c.code);
    EXPECT_EQ(error.message(), c.error.text());
    const std::string details = c.details.empty() ? Json{{"graph_error", c.error.text()}}.dump() : c.details;
    EXPECT_EQ(error.details().dump(), details);
  }
}

}  // namespace
}  // namespace velk::spec
