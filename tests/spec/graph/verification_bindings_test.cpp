#include <gtest/gtest.h>

#include "base/json/value_equality.hpp"
#include "base/record/record.hpp"
#include "graph_fixtures.hpp"
#include "spec/graph/verification_bindings.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "support/time_bound.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;
using graph_fixtures::kUid;

const CardRef kBoundVerifier = card(CardKind::Verifier, "check");
const CardRef kOtherVerifier = card(CardKind::Verifier, "other");
const CardRef kBoundModel = card(CardKind::Model, "mmm");
const CardRef kBoundService = card(CardKind::Service, "svc");
const CardRef kBoundOperator = card(CardKind::Operator, "page");

VerificationBinding bind(decltype(Ref::form) verifier, std::optional<InlineTriggerRef> runs_on = std::nullopt,
                         std::vector<InlineOperatorRef> on_failure = {}) {
  return {Ref{std::move(verifier)}, std::move(runs_on), std::move(on_failure)};
}

using graph_fixtures::ref_json;

// An Operator written inline, read from its JSON.
InlineOperatorRef bindings_inline_operator(const Json& body) { return {record::read_from_value<OperatorSpec>(body)}; }

struct Finding {
  VelkErrorKind kind;
  std::string message;
  Json details;
};

void expect_findings(const std::vector<VelkError>& found, const std::vector<Finding>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].kind(), expected[i].kind) << i;
    EXPECT_EQ(found[i].message(), expected[i].message) << i;
    EXPECT_EQ(found[i].details().dump(), expected[i].details.dump()) << i;
  }
}

TEST(VerificationBindings, VerifierKindAndDuplicates) {
  const std::vector<VerificationBinding> bindings = {
      bind(kBoundVerifier), bind(SiblingRef{card(CardKind::Verifier, "check", "1.0.0", "team", kUid)}),
      bind(kBoundModel),    bind(PathRef{"v.yaml"}),
      bind(kBoundModel),    bind(kOtherVerifier),
  };
  expect_findings(check_binding_location("spec.verified_by", bindings),
                  {
                      {VelkErrorKind::SpecDuplicateVerificationBinding,
                       "duplicate spec.verified_by Verifier team/Verifier/check@1.0.0#" + kUid,
                       {{"field", "spec.verified_by[1]"},
                        {"verifier", ref_json(card(CardKind::Verifier, "check", "1.0.0", "team", kUid))}}},
                      {VelkErrorKind::SpecInvalidVerifierRefKind,
                       "spec.verified_by[2].verifier mmm has kind Model",
                       {{"field", "spec.verified_by[2].verifier"},
                        {"target", ref_json(kBoundModel)},
                        {"expected_kind", "Verifier"}}},
                      {VelkErrorKind::SpecInvalidVerifierRefKind,
                       "spec.verified_by[4].verifier mmm has kind Model",
                       {{"field", "spec.verified_by[4].verifier"},
                        {"target", ref_json(kBoundModel)},
                        {"expected_kind", "Verifier"}}},
                      {VelkErrorKind::SpecDuplicateVerificationBinding,
                       "duplicate spec.verified_by Verifier team/Model/mmm@1.0.0",
                       {{"field", "spec.verified_by[4]"}, {"verifier", ref_json(kBoundModel)}}},
                  });
}

TEST(VerificationBindings, RunsOnAndOnFailure) {
  const Json http = {
      {"kind", "http"}, {"method", "post"}, {"url", "https://x.test"}, {"body", {{"a", 1}, {"b", {1, 2}}}}};
  Json reordered = {
      {"url", "https://x.test"}, {"kind", "http"}, {"method", "post"}, {"body", {{"b", {1, 2}}, {"a", 1}}}};
  // The later entry in the Operator layout; its free body keeps its own order.
  Json written_reordered = http;
  written_reordered["body"] = reordered["body"];
  Json as_float = http;
  as_float["body"]["a"] = 1.0;
  const std::vector<VerificationBinding> bindings = {
      bind(kBoundVerifier, InlineTriggerRef{kBoundService},
           {InlineOperatorRef{kBoundOperator}, InlineOperatorRef{kBoundVerifier}, InlineOperatorRef{kBoundVerifier},
            InlineOperatorRef{card(CardKind::Operator, "page", "1.0.0", "team", kUid)}}),
      bind(kOtherVerifier, InlineTriggerRef{TriggerSpec{std::nullopt, ObservationsReadyTrigger{}}},
           {InlineOperatorRef{kBoundOperator}, bindings_inline_operator(http), bindings_inline_operator(as_float),
            bindings_inline_operator(reordered), InlineOperatorRef{PathRef{"ops.yaml"}}}),
  };
  const std::string e0 = "spec.components[0].verified_by[0]";
  expect_findings(
      check_binding_location("spec.components[0].verified_by", bindings),
      {
          {VelkErrorKind::SpecInvalidBindingRefKind,
           e0 + ".runs_on svc has kind Service",
           {{"field", e0 + ".runs_on"}, {"target", ref_json(kBoundService)}, {"expected_kind", "Trigger"}}},
          {VelkErrorKind::SpecInvalidBindingRefKind,
           e0 + ".on_failure[1] check has kind Verifier",
           {{"field", e0 + ".on_failure[1]"}, {"target", ref_json(kBoundVerifier)}, {"expected_kind", "Operator"}}},
          {VelkErrorKind::SpecInvalidBindingRefKind,
           e0 + ".on_failure[2] check has kind Verifier",
           {{"field", e0 + ".on_failure[2]"}, {"target", ref_json(kBoundVerifier)}, {"expected_kind", "Operator"}}},
          {VelkErrorKind::SpecDuplicateBindingOperator,
           "duplicate " + e0 + ".on_failure Operator team/Operator/page@1.0.0#" + kUid,
           {{"field", e0 + ".on_failure[3]"},
            {"operator", ref_json(card(CardKind::Operator, "page", "1.0.0", "team", kUid))}}},
          {VelkErrorKind::SpecDuplicateBindingOperator,
           "duplicate spec.components[0].verified_by[1].on_failure inline Operator at "
           "spec.components[0].verified_by[1].on_failure[3]",
           {{"field", "spec.components[0].verified_by[1].on_failure[3]"}, {"operator", written_reordered}}},
      });
}

TEST(VerificationBindings, InlineOperatorsCompareMemberByMember) {
  const Json slack = {
      {"kind", "notify"},
      {"channel", {{"kind", "slack"}, {"connection", "ops-slack"}, {"channel_id", "C1"}, {"text", "t"}}}};
  Json with_empty_headers = {{"kind", "http"}, {"method", "get"}, {"url", "https://x.test"}};
  Json without_headers = with_empty_headers;
  with_empty_headers["headers"] = Json::object();
  Json described = slack;
  described["description"] = "page the team";
  const std::vector<VerificationBinding> bindings = {
      bind(kBoundVerifier, std::nullopt,
           {bindings_inline_operator(slack), bindings_inline_operator(described),
            bindings_inline_operator(with_empty_headers), bindings_inline_operator(without_headers),
            InlineOperatorRef{kBoundOperator}}),
  };
  const std::vector<VelkError> found = check_binding_location("spec.verified_by", bindings);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].details()["field"], "spec.verified_by[0].on_failure[3]");
  EXPECT_EQ(found[0].details()["operator"], without_headers);
}

// Each inline operator is written as a JSON value before it is compared;
// 20,000 of them compared pairwise would take minutes.
TEST(VerificationBindings, ManyInlineOperatorsAreCheckedInLinearTime) {
  Json slack = {{"kind", "notify"},
                {"channel", {{"kind", "slack"}, {"connection", "ops-slack"}, {"channel_id", "C1"}, {"text", "t"}}}};
  std::vector<InlineOperatorRef> on_failure;
  for (int i = 0; i < 20000; ++i) {
    slack["channel"]["text"] = std::to_string(i);
    on_failure.push_back(bindings_inline_operator(slack));
  }
  on_failure.push_back(on_failure[4242]);
  std::vector<VerificationBinding> bindings = {bind(kBoundVerifier)};
  bindings[0].on_failure = std::move(on_failure);
  std::vector<VelkError> found;
  EXPECT_LT(testing::seconds_taken([&] { found = check_binding_location("spec.verified_by", bindings); }),
            testing::kLinearBoundSeconds);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].details()["field"], "spec.verified_by[0].on_failure[20000]");
}

TEST(VerificationBindings, MisplacedLocationsAndOrder) {
  const std::vector<VerificationBinding> misplaced = {bind(kBoundModel), bind(kBoundModel)};
  const std::vector<VerificationBinding> proper = {bind(kBoundVerifier), bind(kBoundVerifier)};
  const std::vector<VerificationBinding> none;
  const std::vector<BindingLocation> locations = {
      {"spec.implementation.spec.judge_ref.verified_by", misplaced, true},
      {"spec.implementation.spec.tasks[a].LlmJudge.judge_ref.verified_by", none, true},
      {"spec.verified_by", proper, false},
      {"spec.components[0].verified_by", proper, false},
  };
  const std::vector<VelkError> found = check_verification_bindings(locations);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].kind(), VelkErrorKind::RegistryInvalidCardSpec);
  EXPECT_EQ(found[0].message(),
            "spec.implementation.spec.judge_ref.verified_by is not a verification binding location; bind on a "
            "Service, a Service component occurrence, or a standalone Agent");
  EXPECT_EQ(found[0].details(), Json::object());
  EXPECT_EQ(found[1].details()["field"], "spec.verified_by[1]");
  EXPECT_EQ(found[2].details()["field"], "spec.components[0].verified_by[1]");
  EXPECT_EQ(error_code_str(found[2]), "VELK_SPEC_400_DUPLICATE_VERIFICATION_BINDING");
  EXPECT_TRUE(check_verification_bindings({{"spec.verified_by", none, false}}).empty());
}

// Inline operators are told apart by the equality of JSON values.
TEST(JsonSameValue, ObjectsUnorderedNumbersByRepresentation) {
  struct Case {
    Json left;
    Json right;
    bool same;
  };
  const Case cases[] = {
      {Json::parse(R"({"a":1,"b":[1,2]})"), Json::parse(R"({"b":[1,2],"a":1})"), true},
      {Json::parse(R"([1,2])"), Json::parse(R"([2,1])"), false},
      {Json::parse("1"), Json::parse("1.0"), false},
      {Json::parse("1.0"), Json::parse("1.00"), true},
      {Json::parse("-1"), Json::parse("18446744073709551615"), false},
      {Json(std::int64_t{5}), Json(std::uint64_t{5}), true},
      {Json::parse(R"({"a":null})"), Json::parse("{}"), false},
      {Json::parse(R"({"a":"x"})"), Json::parse(R"({"a":"x","b":1})"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(json::json_values_equal(c.left, c.right), c.same) << c.left << " " << c.right;
}

}  // namespace
}  // namespace velk::spec
