#include <gtest/gtest.h>

#include "spec/verifier/verifier_spec.hpp"
#include "spec/verifier/reading.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::ReadCase;

constexpr const char* kEvalBody = R"({"tasks": {"a": {"kind": "assertion", "id": "a", "operator": "equals", "expected": 1}}})";

TEST(VerifierSpecTest, BodyBeforeOrAfterKindReadsTheSame) {
  const std::string kind_first = std::string(R"({"implementation": {"kind": "eval", "spec": )") + kEvalBody + "}}";
  const std::string body_first = std::string(R"({"implementation": {"spec": )") + kEvalBody + R"(, "kind": "eval"}})";
  const auto first = read_spec_value<VerifierSpec>(Json::parse(kind_first));
  EXPECT_EQ(first, read_spec_value<VerifierSpec>(Json::parse(body_first)));
  const auto& eval = std::get<EvalSpec>(first.implementation);
  ASSERT_EQ(eval.tasks.size(), 1u);
  EXPECT_EQ(task_id_of(eval.tasks.begin()->second).text(), "a");
  EXPECT_FALSE(first.description.has_value());
}

TEST(VerifierSpecTest, ArrayFormReadsLikeTheObjectForm) {
  const std::string object_form = std::string(R"({"implementation": {"kind": "eval", "spec": )") + kEvalBody + "}}";
  const std::string array_form = std::string(R"([null, ["eval", )") + kEvalBody + "]]";
  EXPECT_EQ(read_spec_value<VerifierSpec>(Json::parse(object_form)),
            read_spec_value<VerifierSpec>(Json::parse(array_form)));
}

TEST(VerifierSpecTest, Refusals) {
  const std::vector<ReadCase> cases = {
      {R"({"implementation": {"spec": {}}})", "missing field `kind`"},
      {R"({"implementation": {"kind": "drift"}})", "missing field `spec`"},
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}, "name": "x"}})",
       "invalid value: string \"name\", expected \"kind\" or \"spec\""},
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}}, "labels": {}})",
       "unknown field `labels`, expected `description` or `implementation`"},
      {R"({"implementation": {"kind": "Eval", "spec": {"tasks": {}}}})",
       "unknown variant `Eval`, expected one of `drift`, `eval`, `task`"},
      {R"({"implementation": {"kind": {"eval": null}, "spec": {"tasks": {}}}})", "read"},
      {R"({"implementation": {"kind": {"eval": 1}, "spec": {"tasks": {}}}})", "invalid type: integer `1`, expected unit"},
      {R"({"implementation": {"kind": 3, "spec": {"tasks": {}}}})", "invalid type: integer `3`, expected string or map"},
      {R"({"implementation": {"kind": {"eval": null, "task": null}, "spec": {}}})",
       "invalid value: map, expected map with a single key"},
      {R"({"description": null, "implementation": {"kind": "eval", "spec": {"tasks": {}}}})", "read"},
      {R"({"description": 5, "implementation": {"kind": "eval", "spec": {"tasks": {}}}})",
       "invalid type: integer `5`, expected a string"},
      {R"({})", "missing field `implementation`"},
      {R"([])", "invalid length 1, expected struct VerifierSpec with 2 elements"},
      {R"({"implementation": 5})", "invalid type: integer `5`, expected adjacently tagged enum VerifierImplementation"},
      {R"({"implementation": ["eval"]})", "invalid length 1, expected adjacently tagged enum VerifierImplementation"},
      {R"({"implementation": [1, {}]})", "invalid type: integer `1`, expected variant identifier"},
      {R"("x")", "invalid type: string \"x\", expected struct VerifierSpec"},
      // A faulty body held aside is not reported when the kind is unknown.
      {R"({"implementation": {"spec": {"bogus": 1}, "kind": "nope"}})",
       "unknown variant `nope`, expected one of `drift`, `eval`, `task`"},
      {R"({"implementation": {"spec": {"bogus": 1}, "kind": "eval"}})",
       "unknown field `bogus`, expected one of `dataset`, `tasks`, `workflow`, `sampling`, `pass_gate`, "
       "`context_capture`"},
  };
  expect_outcomes<VerifierSpec>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
}

TEST(VerifierSpecTest, RepeatedMembersOfABufferedCopy) {
  const std::vector<ReadCase> cases = {
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}, "kind": "eval"}})", "duplicate field `kind`"},
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}, "spec": {"tasks": {}}}})", "duplicate field `spec`"},
      {R"({"description": "a", "description": "b"})", "duplicate field `description`"},
  };
  expect_outcomes<VerifierSpec>(cases, {.inputs = {Input::Buffered}, .flavour = &kSpecValueFlavour});
}

TEST(VerifierSpecTest, TaskVerifierRunsOneCheck) {
  const std::vector<ReadCase> cases = {
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": []})", "read"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": ["b"]})",
       "a task Verifier runs one check; depends_on and condition do not apply"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1,
           "condition": {"path": "$", "operator": "is_null", "expected": null}})",
       "a task Verifier runs one check; depends_on and condition do not apply"},
      {R"({"kind": "trace_assertion", "id": "a"})", "unknown variant `trace_assertion`, expected `assertion` or `llm_judge`"},
      {R"("assertion")", "invalid type: string \"assertion\", expected internally tagged enum VerifierTask"},
  };
  expect_outcomes<VerifierTask, VerifierTaskCodec>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
  for (const auto& c : cases) {
    const std::string wrapped = R"({"implementation": {"kind": "task", "spec": )" + c.text + "}}";
    EXPECT_EQ(failure_of<VerifierSpec>(Input::Parsed, wrapped, kSpecValueFlavour), c.outcome) << wrapped;
  }
}

TEST(VerifierSpecTest, BufferedBodyAcceptsVariantIndexes) {
  // Held aside before its kind, the task body may name its kind by position.
  const auto spec = read_spec_value<VerifierSpec>(Json::parse(
      R"({"implementation": {"spec": {"kind": 0, "id": "a", "operator": "equals", "expected": 1}, "kind": "task"}})"));
  EXPECT_TRUE(std::holds_alternative<AssertionTask>(std::get<VerifierTask>(spec.implementation)));
  EXPECT_EQ(failure_of<VerifierSpec>(Input::Parsed, R"({"implementation": {"spec": {"kind": 7, "id": "a"}, "kind": "task"}})",
                                     kSpecValueFlavour),
            "invalid value: integer `7`, expected variant index 0 <= i < 2");
}

TEST(VerifierSpecTest, WritesDescriptionThenKindAheadOfSpec) {
  const auto spec = read_spec_value<VerifierSpec>(Json::parse(
      R"({"implementation": {"spec": {"method": "Spc", "signal": {"kind": "Metric", "name": "m"},
          "condition": {"kind": "Statistical"}}, "kind": "drift"}, "description": "d"})"));
  EXPECT_EQ(record::write_text(spec),
            R"({"description":"d","implementation":{"kind":"drift","spec":{"method":"Spc","signal":{"kind":"Metric","name":"m"},"condition":{"kind":"Statistical"}}}})");
  EXPECT_EQ(read_spec_value<VerifierSpec>(record::write_value(spec)), spec);
}

}  // namespace
}  // namespace velk::spec
