#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "graph_fixtures.hpp"
#include "spec/card/spec_decode_error.hpp"
#include "spec/graph/card_graph_builder.hpp"
#include "spec/graph/graph_error.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;
using graph_fixtures::kOtherUid;
using graph_fixtures::kUid;

// Test walker: the spec is {"refs": [Ref, ...]} read with the Ref reader;
// {"broken": "<message>"} does not decode.
std::vector<SpecRefHolder> walk_test_spec(CardKind kind, const Json& spec) {
  if (spec.contains("broken"))
    throw SpecDecodeError(std::string(card_kind_name(kind)), spec["broken"].get<std::string>());
  std::vector<SpecRefHolder> holders;
  if (!spec.contains("refs")) return holders;
  for (std::size_t i = 0; i < spec["refs"].size(); ++i) {
    holders.push_back(
        ref_holder("spec.refs[" + std::to_string(i) + "]", record::read_from_value<Ref>(spec["refs"][i])));
  }
  return holders;
}

using graph_fixtures::ref_json;
using graph_fixtures::sibling_json;

CardSubmission submission(const CardRef& ref, Json refs = Json::array()) {
  return {ref.kind, ref.name, ref.version, ref.space, ref.uid, Json{{"refs", std::move(refs)}}};
}

GraphError graph_failure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const GraphError& error) {
    return error;
  }
  ADD_FAILURE() << "no graph error";
  return GraphError::empty_submission_set();
}

TEST(PrepareSubmissions, PlaceholderVersionAndRequiredSpace) {
  const CardRef pinned = card(CardKind::Model, "pinned", "1.2.0");
  CardSubmission partial = submission(card(CardKind::Data, "partial"));
  partial.version = PartialVersion{"1.2"};
  CardSubmission unversioned = submission(card(CardKind::Data, "unversioned"));
  unversioned.version = std::monostate{};

  const auto prepared = prepare_graph_submissions({partial, unversioned, submission(pinned)});
  ASSERT_EQ(prepared.size(), 3u);
  EXPECT_EQ(submission_card_ref(prepared[0])->version.text(), "0.0.0");
  EXPECT_EQ(submission_card_ref(prepared[1])->version.text(), "0.0.0");
  EXPECT_EQ(submission_card_ref(prepared[2]), pinned);
  EXPECT_FALSE(submission_card_ref(partial));

  CardSubmission spaceless = submission(card(CardKind::Data, "nospace"));
  spaceless.space.reset();
  EXPECT_FALSE(submission_card_ref(spaceless));
  EXPECT_EQ(graph_failure([&] {
              prepare_graph_submissions({submission(pinned), spaceless, partial});
            }).kind(),
            GraphError::Kind::SpaceRequired);
  EXPECT_EQ(graph_failure([] { prepare_graph_submissions({}); }).kind(), GraphError::Kind::EmptySubmissionSet);
}

TEST(CollectCardGraph, EdgesFromSiblingReferencesOnly) {
  const CardRef data = card(CardKind::Data, "data", "1.0.0", "team", kUid);
  const CardRef model = card(CardKind::Model, "model");
  const CardRef service = card(CardKind::Service, "service");
  const CardRef data_without_uid = card(CardKind::Data, "data");
  const Json service_refs = {
      sibling_json(model),
      sibling_json(card(CardKind::Data, "data", "1.0.0", "team", kOtherUid)),  // other uid: still the node
      ref_json(model),                                                         // card form: no edge
      "cards/model.yaml",                                                      // path form: no edge
      sibling_json(card(CardKind::Model, "model", "2.0.0")),                   // other version: no node
      sibling_json(card(CardKind::Model, "model", "1.0.0", "elsewhere")),      // other space: no node
      sibling_json(card(CardKind::Model, "model", "1.0.0", std::nullopt)),     // no space: no node
      sibling_json(model),                                                     // repeat: one edge
  };
  const std::vector<CardSubmission> set = {
      submission(service, service_refs),
      submission(model, {sibling_json(data_without_uid), sibling_json(model)}),
      submission(data),
  };
  const CardGraph graph = collect_card_graph(set, walk_test_spec);
  EXPECT_EQ(graph.nodes, (std::vector<CardRef>{service, model, data}));
  const std::vector<CardEdge> edges = {{service, model}, {service, data}, {model, data}, {model, model}};
  EXPECT_EQ(graph.edges, edges);
  EXPECT_EQ(graph.edges[1].to.uid, data.uid);
}

TEST(CollectCardGraph, PlaceholderVersionResolvesOnlyAtZero) {
  CardSubmission unpinned = submission(card(CardKind::Data, "data"));
  unpinned.version = std::monostate{};
  const CardRef model = card(CardKind::Model, "model");
  const auto prepared =
      prepare_graph_submissions({unpinned, submission(model, {sibling_json(card(CardKind::Data, "data", "0.0.0")),
                                                              sibling_json(card(CardKind::Data, "data", "1.0.0"))})});
  const CardGraph graph = collect_card_graph(prepared, walk_test_spec);
  ASSERT_EQ(graph.edges.size(), 1u);
  EXPECT_EQ(graph.edges[0].to, card(CardKind::Data, "data", "0.0.0"));
}

TEST(CollectCardGraph, Failures) {
  const CardRef data = card(CardKind::Data, "data");
  CardSubmission unpinned = submission(card(CardKind::Data, "data"));
  unpinned.version = std::monostate{};
  CardSubmission broken = submission(card(CardKind::Verifier, "check"));
  broken.spec = {{"broken", "missing field `implementation`"}};

  EXPECT_EQ(graph_failure([] { collect_card_graph({}, walk_test_spec); }).kind(), GraphError::Kind::EmptySubmissionSet);
  // A submission without an identity was not prepared.
  EXPECT_EQ(graph_failure([&] { collect_card_graph({unpinned}, walk_test_spec); }).kind(),
            GraphError::Kind::EmptySubmissionSet);

  // Duplicates are found over the whole set before any spec is decoded;
  // the uid takes no part and the placeholder version makes duplicates.
  const CardRef with_uid = card(CardKind::Data, "data", "1.0.0", "team", kUid);
  const GraphError duplicate = graph_failure([&] {
    collect_card_graph({broken, submission(data), submission(with_uid)}, walk_test_spec);
  });
  EXPECT_EQ(duplicate.kind(), GraphError::Kind::DuplicateIdentity);
  EXPECT_EQ(duplicate.cards(), (std::vector<CardRef>{data, with_uid}));
  CardSubmission at_zero = submission(card(CardKind::Data, "data", "0.0.0"));
  EXPECT_EQ(graph_failure([&] {
              collect_card_graph(prepare_graph_submissions({at_zero, unpinned}), walk_test_spec);
            }).kind(),
            GraphError::Kind::DuplicateIdentity);
  // Build metadata makes another version.
  EXPECT_NO_THROW(
      collect_card_graph({submission(data), submission(card(CardKind::Data, "data", "1.0.0+b1"))}, walk_test_spec));

  const GraphError decode = graph_failure([&] { collect_card_graph({submission(data), broken}, walk_test_spec); });
  EXPECT_EQ(decode.kind(), GraphError::Kind::InvalidSubmissionSpec);
  EXPECT_STREQ(decode.what(),
               "invalid submission spec: spec decode failed for kind Verifier: missing field `implementation`");
}

TEST(SpecRefListings, SelectByForm) {
  const CardRef sibling = card(CardKind::Prompt, "prompt");
  const CardRef registered = card(CardKind::Data, "data", "1.0.0", "team", kUid);
  std::vector<SpecRefHolder> holders = {
      ref_holder("spec.a", Ref{SiblingRef{sibling}}),
      ref_holder("spec.b", Ref{registered}),
      ref_holder("spec.c", Ref{PathRef{"cards/x.yaml"}}),
      inline_body_holder("spec.d"),
      ref_holder("spec.e", Ref{registered}),
      path_holder("spec.f", "cards/y.yaml"),
  };
  EXPECT_EQ(collect_spec_card_refs(holders), (std::vector<CardRef>{sibling, registered, registered}));
  EXPECT_EQ(collect_spec_sibling_refs(holders), (std::vector<CardRef>{sibling}));
  EXPECT_EQ(collect_spec_path_refs(holders), (std::vector<std::string>{"cards/x.yaml", "cards/y.yaml"}));
  EXPECT_TRUE(collect_spec_card_refs({}).empty());
}

}  // namespace
}  // namespace velk::spec
