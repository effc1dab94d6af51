#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graph_fixtures.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/graph/topological_order.hpp"
#include "support/time_bound.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;
using graph_fixtures::kUid;
using Refs = std::vector<CardRef>;

GraphError order_failure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const GraphError& error) {
    return error;
  }
  ADD_FAILURE() << "no graph error";
  return GraphError::empty_submission_set();
}

const CardRef kOrderService = card(CardKind::Service, "svc");
const CardRef kOrderModel = card(CardKind::Model, "model");
const CardRef kOrderData = card(CardKind::Data, "data");
const CardRef kOrderAgent = card(CardKind::Agent, "agent");

TEST(OrderTopologically, DependenciesFirst) {
  const std::vector<CardEdge> edges = {{kOrderService, kOrderModel}, {kOrderModel, kOrderData}};
  const CardGraph ordered = order_topologically({kOrderService, kOrderModel, kOrderData}, edges);
  EXPECT_EQ(ordered.nodes, (Refs{kOrderData, kOrderModel, kOrderService}));
  EXPECT_EQ(ordered.edges, edges);
  EXPECT_EQ(select_root(ordered), kOrderService);
}

TEST(OrderTopologically, TiesBrokenByCardKey) {
  const CardRef b = card(CardKind::Data, "bbb");
  const CardRef a = card(CardKind::Data, "aaa");
  const CardRef v9 = card(CardKind::Model, "mmm", "9.0.0");
  const CardRef v10 = card(CardKind::Model, "mmm", "10.0.0");
  EXPECT_EQ(order_topologically({kOrderModel, kOrderData}, {}).nodes, (Refs{kOrderData, kOrderModel}));
  EXPECT_EQ(order_topologically({v9, b, v10, a}, {}).nodes, (Refs{a, b, v10, v9}));
  // The smallest ready card comes next, also one that became ready later:
  // the Data card d, ready once a is placed, goes before the Model card m.
  const CardRef d = card(CardKind::Data, "ddd");
  const CardRef m = card(CardKind::Model, "aaa");
  EXPECT_EQ(order_topologically({m, d, a}, {{d, a}}).nodes, (Refs{a, d, m}));
}

// Cards sharing a key (here: the same card with and without its uid) are
// taken in the order the ready list meets them; the list fills its gaps
// from its end.
TEST(OrderTopologically, EqualKeysInReadyListOrder) {
  CardRef with_uid = card(CardKind::Data, "same");
  with_uid.uid = CardUid::parse(kUid);
  const CardRef without_uid = card(CardKind::Data, "same");
  const CardRef z = card(CardKind::Data, "zzz");
  // The ready list starts as [same, zzz, same+uid]; taking the first
  // moves same+uid into its place, ahead of zzz.
  EXPECT_EQ(order_topologically({without_uid, z, with_uid}, {}).nodes, (Refs{without_uid, with_uid, z}));
}

// 100,000 cards ready at once, given largest first: each step takes the
// smallest without scanning the ready list.
TEST(OrderTopologically, ManyReadyCardsInLinearTime) {
  Refs nodes;
  Refs expected;
  for (int i = 99999; i >= 0; --i) {
    std::string name = std::to_string(i);
    nodes.push_back(card(CardKind::Data, "c" + std::string(6 - name.size(), '0') + name));
  }
  expected.assign(nodes.rbegin(), nodes.rend());
  CardGraph ordered;
  EXPECT_LT(testing::seconds_taken([&] { ordered = order_topologically(nodes, {}); }), testing::kLinearBoundSeconds);
  EXPECT_EQ(ordered.nodes, expected);
}

TEST(OrderTopologically, CyclesReportBlockedCards) {
  const CardRef a = card(CardKind::Model, "aaa");
  const CardRef b = card(CardKind::Model, "bbb");
  const CardRef c = card(CardKind::Agent, "ccc");
  const CardRef d = card(CardKind::Data, "ddd");
  const GraphError cycle = order_failure([&] { order_topologically({c, b, a, d}, {{a, b}, {b, a}, {c, a}, {a, d}}); });
  EXPECT_EQ(cycle.kind(), GraphError::Kind::DependencyCycle);
  EXPECT_EQ(cycle.cards(), (Refs{a, b, c}));

  const GraphError self = order_failure([&] { order_topologically({a}, {{a, a}}); });
  EXPECT_EQ(self.cards(), (Refs{a}));
  const GraphError no_root = order_failure([&] { select_root(CardGraph{{a}, {{a, a}}}); });
  EXPECT_EQ(no_root.kind(), GraphError::Kind::MultipleRoots);
  EXPECT_STREQ(no_root.what(), "multiple roots detected: []");
}

TEST(OrderTopologically, EdgesOutsideTheNodesAreKeptButIgnored) {
  const CardRef outside = card(CardKind::Data, "outside");
  const std::vector<CardEdge> edges = {{kOrderModel, outside}, {kOrderModel, kOrderData}};
  const CardGraph ordered = order_topologically({kOrderModel, kOrderData}, edges);
  EXPECT_EQ(ordered.nodes, (Refs{kOrderData, kOrderModel}));
  EXPECT_EQ(ordered.edges, edges);
}

TEST(OrderTopologically, EmptyGraph) {
  EXPECT_EQ(order_failure([] { order_topologically({}, {}); }).kind(), GraphError::Kind::EmptySubmissionSet);
  EXPECT_EQ(order_failure([] { select_root({}); }).kind(), GraphError::Kind::EmptySubmissionSet);
  EXPECT_EQ(order_failure([] { place_root_last({}); }).kind(), GraphError::Kind::EmptySubmissionSet);
}

TEST(SelectRoot, CandidatesAndServices) {
  const CardRef other_service = card(CardKind::Service, "another");
  struct Case {
    Refs nodes;
    std::vector<CardEdge> edges;
    std::optional<CardRef> root;
    Refs candidates;
  };
  const Case cases[] = {
      {{kOrderModel, kOrderData}, {}, std::nullopt, {kOrderData, kOrderModel}},
      {{kOrderAgent, kOrderService}, {}, kOrderService, {}},
      {{kOrderService, other_service, kOrderData}, {}, std::nullopt, {kOrderData, other_service, kOrderService}},
      {{kOrderService, other_service, kOrderAgent},
       {{kOrderService, kOrderAgent}},
       std::nullopt,
       {other_service, kOrderService}},
      {{kOrderAgent, kOrderModel}, {{kOrderAgent, kOrderModel}}, kOrderAgent, {}},
  };
  for (const Case& c : cases) {
    const CardGraph graph{c.nodes, c.edges};
    if (c.root) {
      EXPECT_EQ(select_root(graph), *c.root);
      continue;
    }
    const GraphError error = order_failure([&] { select_root(graph); });
    EXPECT_EQ(error.kind(), GraphError::Kind::MultipleRoots);
    EXPECT_EQ(error.cards(), c.candidates);
  }
}

TEST(SelectRoot, KeysIgnoreUidAndRootKeepsItsUid) {
  const CardRef root = card(CardKind::Agent, "agent", "1.0.0", "team", kUid);
  const CardRef model = card(CardKind::Model, "model", "1.0.0", "team", kUid);
  // The edge names the model without its uid: the model still counts as referenced.
  const CardRef chosen = select_root(CardGraph{{model, root}, {{root, kOrderModel}}});
  EXPECT_EQ(chosen, root);
  EXPECT_EQ(chosen.uid, root.uid);
}

TEST(PlaceRootLast, MovesOnlyTheRoot) {
  const CardRef a = card(CardKind::Agent, "aaa");
  const CardRef b = card(CardKind::Model, "bbb");
  const CardRef c = card(CardKind::Data, "ccc");
  const std::vector<CardEdge> edges = {{a, b}, {a, c}};
  const CardGraph placed = place_root_last(CardGraph{{c, a, b}, edges});
  EXPECT_EQ(placed.nodes, (Refs{c, b, a}));
  EXPECT_EQ(placed.edges, edges);
  EXPECT_EQ(order_failure([&] { place_root_last(CardGraph{{b, c}, {}}); }).kind(), GraphError::Kind::MultipleRoots);
}

}  // namespace
}  // namespace velk::spec
